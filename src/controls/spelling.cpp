/*
 * Wraps Hunspell so callers can pass and receive Unicode strings while the dictionary works in the
 * encoding named by its .aff file; iconv converts between the two. Dictionary::check caches
 * answers under a mutex, and suggest converts each suggestion back. words() splits a block into
 * (start, length) pairs, and Highlighter::highlightBlock underlines each pair the dictionary
 * rejects.
 */
#include "controls/spelling.h"

#include <QFile>
#include <QMutexLocker>
#include <QTextCharFormat>
#include <hunspell/hunspell.hxx>
#include <iconv.h>

namespace spelling {

namespace {

// Hunspell itself refuses longer words; checking them only costs time.
constexpr int MaxWordLength = 100;

// Encoding names of .aff files that iconv spells differently.
QByteArray iconvName(const QString& affName)
{
    QString n = affName.trimmed().toUpper();
    if (n.startsWith(QLatin1String("MICROSOFT-CP")))
        n = QStringLiteral("CP") + n.mid(12);
    return n.toLatin1();
}

bool convert(const QByteArray& to, const QByteArray& from, const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open(to.constData(), from.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Room for four output bytes per input byte plus slack, filled by a single iconv call; output
    // that needs more space makes the call fail and convert return false.
    std::string buf(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // A nonzero srcLeft means input was left unconverted, such as a truncated multibyte sequence,
    // which also counts as failure.
    if (r == static_cast<size_t>(-1) || srcLeft != 0)
        return false;
    buf.resize(buf.size() - dstLeft);
    out = std::move(buf);
    return true;
}

}  // namespace

Dictionary::Dictionary(const QString& affPath, const QString& dicPath)
{
    if (!QFile::exists(affPath) || !QFile::exists(dicPath))
        return;
    m_speller = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                           QFile::encodeName(dicPath).constData());
    m_encoding = QString::fromLatin1(m_speller->get_dict_encoding().c_str());
    const QString e = m_encoding.toUpper().remove(QLatin1Char('-'));
    // A .aff file without an encoding name is treated as UTF-8; "utf-8" and "UTF8" both match once
    // dashes are removed and case is folded.
    m_utf8 = m_encoding.isEmpty() || e == QLatin1String("UTF8");
    if (!m_utf8) {
        std::string probe;
        // Converting a one-letter probe only tests whether iconv accepts the encoding name, before
        // any real word relies on it.
        if (!convert(iconvName(m_encoding), "UTF-8", "a", probe)) {
            // An encoding iconv does not know: the dictionary is of no use.
            m_speller.reset();
        }
    }
}

Dictionary::~Dictionary() = default;

bool Dictionary::encode(const QString& word, std::string& out) const
{
    const QByteArray utf8 = word.toUtf8();
    if (m_utf8) {
        out.assign(utf8.constData(), size_t(utf8.size()));
        return true;
    }
    return convert(iconvName(m_encoding), "UTF-8", std::string(utf8.constData(), size_t(utf8.size())), out);
}

QString Dictionary::decode(const std::string& bytes) const
{
    if (m_utf8)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    std::string out;
    if (!convert("UTF-8", iconvName(m_encoding), bytes, out))
        return {};
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

bool Dictionary::check(const QString& word)
{
    // Words that are not checked, including all words when no dictionary is loaded, report as
    // correct, so the highlighter leaves them unmarked.
    if (!m_speller || word.isEmpty() || word.size() > MaxWordLength)
        return true;
    QMutexLocker lock(&m_mutex);
    const auto cached = m_cache.constFind(word);
    if (cached != m_cache.constEnd())
        return *cached;
    std::string bytes;
    const bool ok = encode(word, bytes) && m_speller->spell(bytes);
    // Past 20000 entries the whole cache is dropped instead of evicting single entries. A word
    // that fails to encode is cached as false.
    if (m_cache.size() > 20000)
        m_cache.clear();
    m_cache.insert(word, ok);
    return ok;
}

QStringList Dictionary::suggest(const QString& word)
{
    QStringList out;
    if (!m_speller || word.isEmpty() || word.size() > MaxWordLength)
        return out;
    QMutexLocker lock(&m_mutex);
    std::string bytes;
    if (!encode(word, bytes))
        return out;
    // Suggestions that fail to decode come back empty and are skipped.
    for (const std::string& s : m_speller->suggest(bytes)) {
        const QString q = decode(s);
        if (!q.isEmpty())
            out << q;
    }
    return out;
}

Dictionary* Dictionary::polish()
{
    // Built on first call only; a failed load is cached as nullptr, so the files are not looked
    // for again.
    static const std::unique_ptr<Dictionary> dict = [] {
        auto d = std::make_unique<Dictionary>(QStringLiteral("/usr/share/hunspell/pl_PL.aff"),
                                              QStringLiteral("/usr/share/hunspell/pl_PL.dic"));
        if (!d->isValid())
            d.reset();
        return d;
    }();
    return dict.get();
}

QList<QPair<int, int>> words(const QString& text)
{
    QList<QPair<int, int>> out;
    const int n = int(text.size());
    int i = 0;
    auto inWord = [&](int k) {
        const QChar c = text.at(k);
        return c.isLetter() || c.isMark();
    };
    while (i < n) {
        if (!inWord(i)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n) {
            if (inWord(i)) {
                ++i;
            } else if ((text.at(i) == QLatin1Char('\'') || text.at(i) == QChar(0x2019)) && i + 1 < n && inWord(i + 1)) {
                i += 2;
            } else {
                break;
            }
        }
        // A word glued to digits ("A4", "2x") is a code, not a word.
        const bool digitBefore = start > 0 && text.at(start - 1).isDigit();
        const bool digitAfter = i < n && text.at(i).isDigit();
        if (!digitBefore && !digitAfter)
            out.append({start, i - start});
    }
    return out;
}

Highlighter::Highlighter(QObject* parent) : QSyntaxHighlighter(parent) {}

void Highlighter::setDictionary(Dictionary* dictionary)
{
    m_dictionary = dictionary;
    rehighlight();
}

void Highlighter::setColor(const QColor& color)
{
    m_color = color;
    rehighlight();
}

void Highlighter::highlightBlock(const QString& text)
{
    // Without a loaded dictionary the block keeps its existing formats.
    if (!m_dictionary || !m_dictionary->isValid())
        return;
    QTextCharFormat bad;
    bad.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    bad.setUnderlineColor(m_color);
    for (const auto& [start, length] : words(text)) {
        if (!m_dictionary->check(text.mid(start, length)))
            setFormat(start, length, bad);
    }
}

}  // namespace spelling
