#include "compile/OutOfRangeList.h"

void OutOfRangeList::Clear() {
    m_chars.clear();
    m_first.clear();
    m_seen.reset();
    m_file.clear();
    m_line = 0;
}
