#pragma once

// Internal: fetched rows kept compactly. A row is packed as its NULL flags, then every
// column's fixed-size data (for a varying text: where its text lies in the row), then the
// varying texts at their actual length, each as in the message (a 16-bit length and the
// bytes). Rows are laid end to end in large blocks that are never moved or zero-filled.
#include <deque>
#include <memory>
#include <vector>

namespace fb::detail {

struct RowFormat;

class RowStore {
public:
    void reset(const RowFormat& format); // forgets every row; lays out rows of this format
    void clear();                        // forgets every row and frees the memory
    void append(const char* message);    // packs one fetched message
    int size() const { return int(m_rows.size()); }

    bool isNull(int row, int col) const
    {
        const unsigned char* r = reinterpret_cast<const unsigned char*>(m_rows[size_t(row)]);
        return (r[col >> 3] >> (col & 7)) & 1;
    }
    // The column's data in the message's form; meaningful only when it is not NULL.
    const char* field(int row, int col) const;

private:
    struct Col {
        unsigned msgOffset;
        unsigned msgNullOffset;
        unsigned size;   // fixed data size; for a varying text, the 4-byte position slot
        unsigned offset; // in the row's fixed part
        unsigned short maxLength; // declared length of a varying text
        bool varying;
    };
    char* allocate(size_t bytes);

    std::vector<Col> m_cols;
    unsigned m_fixed = 0;  // bytes of NULL flags and fixed part
    size_t m_maxRow = 0;   // the longest row of the format
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
    std::deque<const char*> m_rows;
};

} // namespace fb::detail
