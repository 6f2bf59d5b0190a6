#!/usr/bin/env python3
"""The quality run's scores (project TAB json, one update a line) as a
Markdown table: per project and overall, for each program the shares of the
lines that have a translation in the newer version, and of the changed ones."""
import json
import sys

KINDS = ['right', 'wrong', 'revised', 'usable', 'poor', 'nothing']
totals, updates = {}, {}
for line in sys.stdin:
    project, data = line.rstrip('\n').split('\t', 1)
    score = json.loads(data)
    updates[project] = updates.get(project, 0) + 1
    for key in (project, 'overall'):
        t = totals.setdefault(key, {})
        for prog, parts in score.items():
            for part, counts in parts.items():
                c = t.setdefault((prog, part), dict.fromkeys(KINDS, 0))
                for k in KINDS:
                    c[k] += counts[k]
updates['overall'] = sum(updates.values())


def pct(n, d):
    return f'{100.0 * n / d:.1f}%' if d else '-'


print('| project | updates | program | lines | ready and right | ready but wrong | ready, revised by the translator'
      ' | usable suggestion | poor suggestion | nothing | changed lines | usable for changed | poor for changed |')
print('|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|')
for project in [p for p in totals if p != 'overall'] + ['overall']:
    for prog, name in (('ours', 'merge --align'), ('msgmerge', 'msgmerge')):
        a, ch = totals[project][(prog, 'all')], totals[project][(prog, 'changed')]
        n, nc = sum(a.values()), sum(ch.values())
        print(f'| {project} | {updates[project]} | {name} | {n} | {a["right"]} ({pct(a["right"], n)}) | {a["wrong"]} '
              f'| {a["revised"]} | {a["usable"]} ({pct(a["usable"], n)}) | {a["poor"]} | {a["nothing"]} | {nc} '
              f'| {ch["usable"]} ({pct(ch["usable"], nc)}) | {ch["poor"]} |')
