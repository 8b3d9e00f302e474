/*
 * Keeps fetched messages as compact rows in large blocks instead of one full message per row.
 * reset derives the packed layout from a RowFormat, append copies one message into it, and isNull
 * and field read a row back, field giving the data in the message's form.
 */
#include "fb/rowstore.h"

#include "fb/rowformat.h"

#include <algorithm>
#include <cstring>
#include <firebird/Interface.h>

namespace fb::detail {
namespace {
constexpr size_t kBlockSize = 1 << 20;
}

void RowStore::reset(const RowFormat& format)
{
    clear();
    m_cols.clear();
    // One NULL bit per column, rounded up to whole bytes: 10 columns take 2 bytes.
    const unsigned nullBytes = unsigned((format.columns.size() + 7) / 8);
    unsigned at = nullBytes;
    size_t maxTail = 0;
    for (const Column& c : format.columns) {
        Col k;
        k.msgOffset = c.offset;
        k.msgNullOffset = c.nullOffset;
        k.varying = c.type == SQL_VARYING;
        // For columns INT and VARCHAR(10): flags at 0, the INT at 1, the text's position slot at
        // 5, m_fixed 9, and m_maxRow 9 + 12 = 21.
        k.maxLength = k.varying ? (unsigned short)std::min(c.length, 65535u) : 0;
        switch (c.type) {
        case SQL_VARYING: k.size = 4; break;
        case SQL_TEXT: k.size = c.length; break;
        default: k.size = c.length; break; // numbers, dates, Booleans, blob ids
        }
        k.offset = at;
        at += k.size;
        m_cols.push_back(k);
        if (k.varying)
            maxTail += 2 + k.maxLength;
    }
    m_fixed = at;
    m_maxRow = at + maxTail;
}

void RowStore::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_free = nullptr;
    m_left = 0;
}

char* RowStore::allocate(size_t bytes)
{
    // When the request does not fit, a new block becomes current. The old block's rest goes unused
    // but stays owned, so earlier rows remain valid until clear.
    if (bytes > m_left) {
        const size_t size = std::max(bytes, kBlockSize);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size])); // not zero-filled
        m_free = m_blocks.back().get();
        m_left = size;
    }
    char* p = m_free;
    m_free += bytes;
    m_left -= bytes;
    return p;
}

void RowStore::append(const char* msg)
{
    // One pass: room for the longest row this format can have, the unused end handed back.
    char* row = allocate(m_maxRow);
    // Only the NULL bits are zeroed; a NULL column's data stays uninitialised.
    std::memset(row, 0, (m_cols.size() + 7) / 8);
    quint32 tail = m_fixed;
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const Col& k = m_cols[i];
        short null;
        std::memcpy(&null, msg + k.msgNullOffset, sizeof null);
        if (null) {
            row[i >> 3] = char(row[i >> 3] | (1 << (i & 7)));
            continue;
        }
        if (!k.varying) {
            std::memcpy(row + k.offset, msg + k.msgOffset, k.size);
            continue;
        }
        unsigned short len;
        std::memcpy(&len, msg + k.msgOffset, sizeof len);
        len = std::min<unsigned short>(len, k.maxLength);
        std::memcpy(row + k.offset, &tail, sizeof tail);
        std::memcpy(row + tail, msg + k.msgOffset, sizeof len);
        std::memcpy(row + tail + 2, msg + k.msgOffset + 2, len);
        tail += 2 + len;
    }
    // Handing back the end works because this row is the block's latest allocation: 'abc' in the
    // example row ends at tail 14, which returns 7 bytes.
    const size_t unused = m_maxRow - tail;
    m_free -= unused;
    m_left += unused;
    m_rows.push_back(row);
}

const char* RowStore::field(int row, int col) const
{
    const char* r = m_rows[size_t(row)];
    const Col& k = m_cols[size_t(col)];
    if (!k.varying)
        return r + k.offset;
    quint32 at;
    std::memcpy(&at, r + k.offset, sizeof at);
    return r + at;
}

} // namespace fb::detail
