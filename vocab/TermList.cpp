#include "vocab/TermList.h"

#include <limits>
#include <stdexcept>

TermList::TermList(std::initializer_list<std::u16string_view> terms) {
    std::size_t units = 0;
    for (std::u16string_view term : terms) units += term.size();
    reserve(terms.size(), units);
    for (std::u16string_view term : terms) push_back(term);
}

void TermList::push_back(std::u16string_view term) {
    if (term.size() > std::numeric_limits<std::uint32_t>::max() - m_units.size())
        throw std::length_error("a term list holds less than 2^32 code units");
    m_ends.push_back(static_cast<std::uint32_t>(m_units.size() + term.size()));
    try {
        // append copies `term` before it lets the old units go, so even a
        // view of this list's own units is appended whole.
        m_units.append(term);
    } catch (...) {
        m_ends.pop_back();  // out of memory: the list stays as it was
        throw;
    }
}

void TermList::reserve(std::size_t terms, std::size_t units) {
    m_ends.reserve(m_ends.size() + terms);
    m_units.reserve(m_units.size() + units);
}

void TermList::clear() {
    m_units.clear();
    m_ends.clear();
}
