#pragma once
// A list of lines held back to back in one buffer. The merge holds every
// effective line of three files at once; as separate strings a million lines
// would cost a million allocations (and as many frees) per file, which is
// more than all the rest of the merge.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class LineList {
public:
    LineList() = default;
    LineList(std::initializer_list<std::u16string_view> lines) {
        for (std::u16string_view line : lines) push_back(line);
    }

    void push_back(std::u16string_view line) {
        m_chars.append(line);
        m_ends.push_back(m_chars.size());
    }
    void emplace_back(std::u16string_view line) { push_back(line); }
    // Cuts the list to `count` lines, or fills it up to `count` with `fill`.
    void resize(std::size_t count, std::u16string_view fill = {}) {
        if (count <= size()) {
            m_ends.resize(count);
            m_chars.resize(count ? m_ends.back() : 0);
        }
        while (size() < count) push_back(fill);
    }
    void reserve(std::size_t lines, std::size_t chars = 0) {
        m_ends.reserve(lines);
        m_chars.reserve(chars);
    }

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // The view stays valid until the list is changed.
    std::u16string_view operator[](std::size_t i) const {
        const std::size_t begin = i ? m_ends[i - 1] : 0;
        return std::u16string_view(m_chars.data() + begin, m_ends[i] - begin);
    }
    std::u16string_view back() const { return (*this)[size() - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::u16string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::u16string_view;

        const_iterator() = default;
        const_iterator(const LineList* list, std::size_t index) : m_list(list), m_index(index) {}
        std::u16string_view operator*() const { return (*m_list)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const LineList* m_list = nullptr;
        std::size_t m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    friend bool operator==(const LineList& a, const LineList& b) {
        return a.m_ends == b.m_ends && a.m_chars == b.m_chars;
    }

private:
    std::u16string m_chars;
    std::vector<std::size_t> m_ends;  // the end of each line in m_chars
};
