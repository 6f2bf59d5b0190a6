"""A small reader and writer of gettext catalogs, enough for the quality
benchmark: entries with msgctxt, msgid, msgid_plural, msgstr, the fuzzy flag,
obsolete entries marked as such."""


def _unquote(s):
    s = s.strip()
    assert s.startswith('"') and s.endswith('"'), s
    out, i, body = [], 0, s[1:-1]
    escapes = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', '\\': '\\', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}
    while i < len(body):
        c = body[i]
        if c == '\\' and i + 1 < len(body):
            out.append(escapes.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def _quote(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n').replace('\t', '\\t').replace('\r', '\\r') + '"'


class Entry:
    def __init__(self):
        self.ctxt = None
        self.msgid = None
        self.plural = None
        self.msgstr = {}  # index (0 for a singular) -> text
        self.fuzzy = False
        self.obsolete = False

    @property
    def translation(self):
        return self.msgstr.get(0, '')


def read(text):
    """The entries of a catalog's text, in order (the header included)."""
    entries, cur, field = [], Entry(), None

    def flush():
        nonlocal cur
        if cur.msgid is not None:
            entries.append(cur)
        cur = Entry()

    for raw in text.splitlines():
        line = raw
        obsolete = False
        if line.startswith('#~'):
            obsolete = True
            line = line[2:].lstrip()
            if line.startswith('|'):
                continue
        elif line.startswith('#'):
            if cur.msgid is not None and field is not None:
                flush()
                field = None
            if line.startswith('#,') and 'fuzzy' in line:
                cur.fuzzy = True
            continue
        line = line.strip()
        if not line:
            continue
        if line.startswith('"'):
            if field is None:
                continue
            kind, idx = field
            value = _unquote(line)
            if kind == 'msgstr':
                cur.msgstr[idx] += value
            else:
                setattr(cur, kind, getattr(cur, kind) + value)
            continue
        key, _, rest = line.partition(' ')
        if key == 'msgctxt' or (key == 'msgid' and cur.msgid is not None and field and field[0] == 'msgstr'):
            if cur.msgid is not None:
                flush()
        if key == 'msgctxt':
            cur.ctxt = _unquote(rest)
            field = ('ctxt', 0)
        elif key == 'msgid':
            cur.msgid = _unquote(rest)
            field = ('msgid', 0)
        elif key == 'msgid_plural':
            cur.plural = _unquote(rest)
            field = ('plural', 0)
        elif key.startswith('msgstr'):
            idx = int(key[7:-1]) if key.startswith('msgstr[') else 0
            cur.msgstr[idx] = _unquote(rest)
            field = ('msgstr', idx)
        cur.obsolete = cur.obsolete or obsolete
    flush()
    return entries


def write_entry(msgid, msgstr, fuzzy=False):
    return ('#, fuzzy\n' if fuzzy else '') + 'msgid ' + _quote(msgid) + '\nmsgstr ' + _quote(msgstr) + '\n\n'


HEADER = write_entry('', 'Content-Type: text/plain; charset=UTF-8\\nContent-Transfer-Encoding: 8bit\\n'.replace('\\n', '\n'))
