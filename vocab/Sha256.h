#pragma once
// SHA-256, fed in pieces: the key of a cached automaton, strong enough that a
// different dictionary never finds another one's cache.
#include <array>
#include <cstddef>
#include <cstdint>

class Sha256 {
public:
    Sha256();
    void Update(const void* data, std::size_t size);
    std::array<std::uint8_t, 32> Finish();

private:
    void Block(const std::uint8_t* block);
    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;
};
