#pragma once
// A list of lines held back to back in one buffer. The merge holds every
// effective line of three files at once; as separate strings a million lines
// would cost a million allocations (and as many frees) per file, which is
// more than all the rest of the merge.
//
// Lines are held as UTF-8 with lone surrogates kept (Undecodable::Keep): the
// source text and the difference file are mostly ASCII, which takes half the
// room of UTF-16, and a UTF-8 file read as UTF-8 is taken as its own bytes.
// Two lines are equal exactly when their UTF-16 forms are, so lines and keys
// are compared and hashed as bytes; Text() gives the UTF-16 form where a line
// is shown.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "system/Utf.h"

class LineList {
public:
    LineList() = default;
    LineList(std::initializer_list<std::u16string_view> lines) {
        for (std::u16string_view line : lines) push_back(line);
    }

    // A line in the list's own form (as CStdioFileEx::ReadUtf8String gives it).
    void push_back(std::string_view line) {
        m_bytes.append(line);
        m_ends.push_back(m_bytes.size());
    }
    // A line given as UTF-16 text.
    void push_back(std::u16string_view line) {
        AppendUtf8(m_bytes, line, Undecodable::Keep);
        m_ends.push_back(m_bytes.size());
    }
    void emplace_back(std::string_view line) { push_back(line); }
    void emplace_back(std::u16string_view line) { push_back(line); }
    // Cuts the list to `count` lines, or fills it up to `count` with `fill`.
    void resize(std::size_t count, std::u16string_view fill = {}) {
        if (count <= size()) {
            m_ends.resize(count);
            m_bytes.resize(count ? m_ends.back() : 0);
        }
        while (size() < count) push_back(fill);
    }
    void reserve(std::size_t lines, std::size_t bytes = 0) {
        m_ends.reserve(lines);
        m_bytes.reserve(bytes);
    }

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // The line's bytes; the view stays valid until the list is changed.
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i ? m_ends[i - 1] : 0;
        return std::string_view(m_bytes.data() + begin, m_ends[i] - begin);
    }
    std::string_view back() const { return (*this)[size() - 1]; }
    // The line as UTF-16 text, unit for unit as it was read.
    std::u16string Text(std::size_t i) const { return FromUtf8((*this)[i], Undecodable::Keep); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const LineList* list, std::size_t index) : m_list(list), m_index(index) {}
        std::string_view operator*() const { return (*m_list)[m_index]; }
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
        return a.m_ends == b.m_ends && a.m_bytes == b.m_bytes;
    }

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;  // the end of each line in m_bytes
};
