/*
 * Reads and edits a simple ini file while keeping values exactly as written. The constructor
 * parses the whole file once into an ordered list of section, name and value entries, and value
 * searches that list. writeValue works on the file itself, independently of any loaded instance:
 * it re-reads the lines, replaces or inserts one line and saves through QSaveFile, keeping the
 * line endings, the leading three-byte prefix, comments and every other line. Both paths share
 * decode, splitLines, isComment and sectionOf, so a written line parses the same way on the next
 * read.
 */
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QtDebug>

#include <optional>

namespace platform {

namespace {

// Drops the three-byte prefix when present so it does not end up in the first section or key name.
QString decode(QByteArray data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    return QString::fromUtf8(data);
}

// Only whole-line comments are recognised, so "a=1 ;x" reads as the value "1 ;x".
bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// "[name]" gives name; anything else nothing.
std::optional<QString> sectionOf(const QString& trimmed)
{
    // "[ Main ] junk" gives "Main", and text after the first ']' is ignored; "[Main" gives nothing
    // and is then handled as a key line.
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const int close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

QStringList splitLines(const QString& text)
{
    // Splitting on '\n' and chopping one '\r' makes LF and CRLF files give the same lines; a final
    // line break leaves a trailing empty line.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

} // namespace

IniFile::IniFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file leaves isLoaded false and no entries, so value returns its
    // default.
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_loaded = true;
    // Entries that come before any header get the empty section name.
    QString section;
    for (const QString& line : splitLines(decode(f.readAll()))) {
        const QString t = line.trimmed();
        if (t.isEmpty() || isComment(t))
            continue;
        if (const auto s = sectionOf(t)) {
            section = *s;
            continue;
        }
        const int eq = t.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines starting with '=' (empty name); later '=' stay in the
        // value, so "a=b=c" gives name "a", value "b=c".
        if (eq <= 0)
            continue;
        // Duplicates are all kept in file order; value returns the first one.
        m_entries.append({section, t.left(eq).trimmed(), t.mid(eq + 1).trimmed()});
    }
}

bool IniFile::isLoaded() const
{
    return m_loaded;
}

QString IniFile::value(const QString& section, const QString& name, const QString& def) const
{
    for (const Entry& e : m_entries)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0
            && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.value;
    return def;
}

bool IniFile::writeValue(const QString& path, const QString& section, const QString& name,
                         const QString& value)
{
    // A line break in any part would split the written line in two.
    auto bad = [](const QString& s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    // Rejects everything that would not read back as the same section, name and value: empty
    // names, ']' in the section, '=' in the name, and names that would parse as a comment or
    // header.
    if (section.trimmed().isEmpty() || bad(section) || section.contains(QLatin1Char(']'))
        || name.trimmed().isEmpty() || bad(name) || name.contains(QLatin1Char('='))
        || name.trimmed().startsWith(QLatin1Char(';')) || name.trimmed().startsWith(QLatin1Char('#'))
        || name.trimmed().startsWith(QLatin1Char('[')) || bad(value)) {
        qWarning("ini: refusing to write [%s] %s: the section, name or value cannot be stored in "
                 "an ini line",
                 qPrintable(section), qPrintable(name));
        return false;
    }

    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool bom = false;
    {
        QFile f(path);
        if (f.exists()) {
            // A missing file starts from no lines and is created below; an existing but unreadable
            // one is left alone.
            if (!f.open(QIODevice::ReadOnly)) {
                qWarning("ini: cannot read %s: %s", qPrintable(path), qPrintable(f.errorString()));
                return false;
            }
            const QByteArray data = f.readAll();
            bom = data.startsWith("\xEF\xBB\xBF");
            // One CRLF anywhere makes the whole file be rewritten with CRLF.
            if (data.contains("\r\n"))
                eol = QStringLiteral("\r\n");
            lines = splitLines(decode(data));
            // Without dropping this empty element, join plus the final eol would add one more
            // blank line on every write.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast(); // the final line break
        }
    }

    int sectionStart = -1; // index of the header line
    int lastInSection = -1; // last non-blank line of the section
    bool replaced = false;
    bool inTarget = false;
    // Finds the first header matching the trimmed section case-insensitively, tracks its last
    // non-blank line (comments included) and replaces the first matching name inside it.
    for (int i = 0; i < lines.size() && !replaced; ++i) {
        const QString t = lines[i].trimmed();
        if (const auto s = sectionOf(t)) {
            if (inTarget)
                break; // the first matching section is the one read
            inTarget = s->compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            if (inTarget) {
                sectionStart = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inTarget || t.isEmpty())
            continue;
        lastInSection = i;
        if (isComment(t))
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if (eq > 0 && t.left(eq).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            // Keeps the name as spelled in the file but drops its indentation; the value is
            // written untrimmed, while the reader trims it.
            lines[i] = t.left(eq).trimmed() + QLatin1Char('=') + value;
            replaced = true;
        }
    }
    if (!replaced) {
        const QString line = name.trimmed() + QLatin1Char('=') + value;
        if (sectionStart >= 0) {
            // Inserting after the last non-blank line keeps blank separators before the next
            // section: for "[A]", "x=1", "", "[B]" the new line goes to index 2.
            lines.insert(lastInSection + 1, line);
        } else {
            // Separates the new section with one blank line unless the file is empty or already
            // ends blank.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
            lines.append(line);
        }
    }

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning("ini: cannot write %s: %s", qPrintable(path), qPrintable(out.errorString()));
        return false;
    }
    // The prefix is written back only when the file had it.
    QByteArray data = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    data += (lines.join(eol) + eol).toUtf8();
    if (out.write(data) != data.size() || !out.commit()) {
        qWarning("ini: cannot write %s: %s", qPrintable(path), qPrintable(out.errorString()));
        return false;
    }
    return true;
}

} // namespace platform
