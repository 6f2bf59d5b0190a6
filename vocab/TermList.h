#pragma once
// A list of terms held end to end in one array of code units, each found by
// where it ends: one column of the dictionary. A million terms as strings of
// their own cost 32 bytes each before their text (and more for a term too
// long to fit inside the string); here a term costs its text and 4 bytes.
//
// A term is read as a view into the list. Appending may move the units, so
// no view may be kept across a push_back or reserve (a view of the list's
// own term may be appended, though: the copy is taken before the old units
// are let go).
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class TermList {
public:
    // Iterates the terms as views, in order.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::u16string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::u16string_view;
        using pointer = void;

        const_iterator() = default;
        const_iterator(const TermList* list, std::size_t index) : m_list(list), m_index(index) {}
        std::u16string_view operator*() const { return (*m_list)[m_index]; }
        std::u16string_view operator[](difference_type n) const {
            return (*m_list)[static_cast<std::size_t>(static_cast<difference_type>(m_index) + n)];
        }
        const_iterator& operator++() { return ++m_index, *this; }
        const_iterator operator++(int) { return {m_list, m_index++}; }
        const_iterator& operator--() { return --m_index, *this; }
        const_iterator operator--(int) { return {m_list, m_index--}; }
        const_iterator& operator+=(difference_type n) {
            m_index = static_cast<std::size_t>(static_cast<difference_type>(m_index) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_index <=> b.m_index; }

    private:
        const TermList* m_list = nullptr;
        std::size_t m_index = 0;
    };

    TermList() = default;
    TermList(std::initializer_list<std::u16string_view> terms);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::u16string_view operator[](std::size_t i) const {
        const std::uint32_t begin = i == 0 ? 0 : m_ends[i - 1];
        return {m_units.data() + begin, m_ends[i] - begin};
    }
    std::u16string_view front() const { return (*this)[0]; }
    std::u16string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Throws std::length_error when the list would hold 2^32 code units or
    // more (its offsets are 32-bit): a dictionary never comes near, and a
    // list cut short would replace the wrong text.
    void push_back(std::u16string_view term);
    // Room for `terms` more terms of `units` code units in all.
    void reserve(std::size_t terms, std::size_t units);
    void clear();

    friend bool operator==(const TermList& a, const TermList& b) {
        return a.m_ends == b.m_ends && a.m_units == b.m_units;
    }

private:
    std::u16string m_units;             // every term, end to end
    std::vector<std::uint32_t> m_ends;  // term i is m_units[m_ends[i - 1], m_ends[i]), the first from 0
};

static_assert(std::random_access_iterator<TermList::const_iterator>);
