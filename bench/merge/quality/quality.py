#!/usr/bin/env python3
"""The merge's quality on real translation updates.

  quality.py inputs OLD.po NEW.po DIR     the merge's three inputs and msgmerge's two
  quality.py score DIR                    one update's classification, as JSON

An update is two versions of a catalog that a translator handed in, one after
the other. The merge's inputs are built from them as a translator of game
texts would have them: the old version's one-line msgids that have a
translation (source.txt) and those translations line for line
(translation.txt), and the new version's one-line msgids (difference.txt).
msgmerge gets the same entries as old.po and new.pot. Entries with a context
or a plural are left out of both (they have no one-line form).

Every line of the difference file that has a translation in the newer version
is classified for each program: ready and right (ready, equal to the
translator's), ready but wrong (ready, not the translator's, although its
English changed), ready and revised (ready, the English did not change, the
translator improved the translation: neither program can know), usable
suggestion (at least 0.8 similar to the translator's translation), poor
suggestion (a suggestion below that), nothing.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po  # noqa: E402

USABLE = 0.8


def one_line(s):
    return '\n' not in s and '\r' not in s and s.strip() != ''


def usable_entries(entries):
    for e in entries:
        if e.obsolete or e.ctxt is not None or e.plural is not None or e.msgid == '':
            continue
        if one_line(e.msgid):
            yield e


def inputs(old_path, new_path, out):
    with open(old_path, encoding='utf-8', errors='replace') as f:
        old = list(usable_entries(po.read(f.read())))
    with open(new_path, encoding='utf-8', errors='replace') as f:
        new = list(usable_entries(po.read(f.read())))
    os.makedirs(out, exist_ok=True)
    pairs = [(e.msgid, e.translation) for e in old if not e.fuzzy and one_line(e.translation)]
    with open(f'{out}/source.txt', 'w', encoding='utf-8', newline='\n') as s, \
            open(f'{out}/translation.txt', 'w', encoding='utf-8', newline='\n') as t, \
            open(f'{out}/old.po', 'w', encoding='utf-8') as p:
        p.write(po.HEADER)
        for msgid, msgstr in pairs:
            s.write(msgid + '\n')
            t.write(msgstr + '\n')
            p.write(po.write_entry(msgid, msgstr))
    with open(f'{out}/difference.txt', 'w', encoding='utf-8', newline='\n') as d, \
            open(f'{out}/new.pot', 'w', encoding='utf-8') as p, \
            open(f'{out}/truth.json', 'w', encoding='utf-8') as truth:
        p.write(po.HEADER)
        rows = []
        for e in new:
            d.write(e.msgid + '\n')
            p.write(po.write_entry(e.msgid, ''))
            rows.append([e.msgid, e.translation if not e.fuzzy and one_line(e.translation) else ''])
        json.dump({'old': [m for m, _ in pairs], 'rows': rows}, truth, ensure_ascii=False)


def similarity(a, b):
    """1 - the edit distance over the longer length, on characters."""
    if a == b:
        return 1.0
    if not a or not b:
        return 0.0
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return 1.0 - prev[-1] / max(len(a), len(b))


def ours(out, rows):
    """Per difference line: ('ready', text), ('suggest', text) or ('none', '')."""
    with open(f'{out}/merged.txt', encoding='utf-8', errors='replace', newline='') as f:
        lines = f.read().split('\r\n')
    with open(f'{out}/report.tsv', encoding='utf-8') as f:
        fates = [line.split('\t')[0] for line in f.read().splitlines()]
    assert len(fates) == len(rows), (len(fates), len(rows))
    result, i = [], 0
    for fate in fates:
        if fate in ('carried', 'moved'):
            result.append(('ready', lines[i]))
            i += 1
        elif fate in ('changed', 'suggested'):
            sup = lines[i]
            assert sup.startswith(';') and sup.endswith('*'), sup
            result.append(('suggest', sup[1:-1]))
            i += 2
        else:
            result.append(('none', ''))
            i += 1
    return result


def msgmerge(out, rows):
    with open(f'{out}/msgmerged.po', encoding='utf-8') as f:
        entries = {e.msgid: e for e in usable_entries(po.read(f.read()))}
    result = []
    for msgid, _ in rows:
        e = entries.get(msgid)
        if e is None or not e.translation:
            result.append(('none', ''))
        elif e.fuzzy:
            result.append(('suggest', e.translation))
        else:
            result.append(('ready', e.translation))
    return result


KINDS = ['right', 'wrong', 'revised', 'usable', 'poor', 'nothing']


def classify(result, rows, old):
    counts = {k: 0 for k in KINDS}
    changed = {k: 0 for k in KINDS}
    for (kind, text), (msgid, truth) in zip(result, rows):
        if not truth:
            continue
        same_english = msgid in old
        if kind == 'ready':
            c = 'right' if text == truth else ('revised' if same_english and old[msgid] == text else 'wrong')
        elif kind == 'suggest':
            c = 'usable' if similarity(text, truth) >= USABLE else 'poor'
        else:
            c = 'nothing'
        counts[c] += 1
        if not same_english:
            changed[c] += 1
    return counts, changed


def score(out):
    with open(f'{out}/truth.json', encoding='utf-8') as f:
        data = json.load(f)
    rows = data['rows']
    with open(f'{out}/translation.txt', encoding='utf-8') as f:
        translations = f.read().split('\n')
    old = dict(zip(data['old'], translations))
    report = {}
    for name, result in (('ours', ours(out, rows)), ('msgmerge', msgmerge(out, rows))):
        counts, changed = classify(result, rows, old)
        report[name] = {'all': counts, 'changed': changed}
    print(json.dumps(report))


if __name__ == '__main__':
    if sys.argv[1] == 'inputs':
        inputs(*sys.argv[2:5])
    else:
        score(sys.argv[2])
