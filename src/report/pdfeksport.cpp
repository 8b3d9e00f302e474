/*
 * Writes report pages to a PDF, then appends an incremental update to that file. The update holds
 * a new document information object and, when signing, a rewritten catalog whose form holds a
 * signature widget, an empty appearance and a signature dictionary with the signer's placeholder.
 * The update reads only what it needs from the finished file: the last startxref, a classic
 * cross-reference table and its trailer, then single objects at their recorded offsets.
 * writePdfDocument runs these steps on a hidden temporary file beside the target and checks the
 * writes after each step. It then lets the signer finish the file and renames it over the target,
 * and any failure removes both the temporary and the target.
 */
#include "report/pdfeksport.h"

#include "report/exports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace report {

namespace {

QString fileError(const QString& path, const QString& what)
{
    return QStringLiteral("%1: %2").arg(path, what);
}

// A text string of the document information: UTF-16 with its byte-order mark, in hex.
QByteArray pdfText(const QString& s)
{
    // Each UTF-16 unit becomes four upper-case hex digits after the FEFF mark, so "Aą" gives
    // <FEFF00410105>. Characters outside the basic plane arrive as two units, which is how UTF-16
    // stores them.
    QByteArray out = "<FEFF";
    for (QChar c : s) {
        const ushort u = c.unicode();
        out += QByteArray::number(u, 16).rightJustified(4, '0').toUpper();
    }
    return out + '>';
}

QByteArray readAt(QIODevice& f, qint64 pos, qint64 len)
{
    // A negative position or a failed seek yields an empty array, which the callers treat as not
    // found.
    if (pos < 0 || !f.seek(pos))
        return {};
    return f.read(len);
}

struct Ref {
    int num = -1;
    int gen = 0;
    bool valid() const { return num > 0; }
};

Ref findRef(const QByteArray& dict, const char* key)
{
    // Matches the first "/Key num gen R" in the dictionary, so "/Root 1 0 R" gives {1, 0}.
    const QRegularExpression re(QStringLiteral("/%1\\s+(\\d+)\\s+(\\d+)\\s+R").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromLatin1(dict));
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

// The finished file as far as the update needs it: its trailer and cross-reference table.
struct PdfTail {
    qint64 startxref = -1;
    int size = 0;
    Ref root, info;
    QByteArray id; // the trailer's /ID array, kept as written
    QMap<int, qint64> offsets;
};

PdfTail readTail(QIODevice& f)
{
    PdfTail t;
    const qint64 size = f.size();
    // startxref sits near the end of the file, so only the last 4096 bytes are searched. A
    // 10000-byte file is read from byte 5904.
    const qint64 from = qMax<qint64>(0, size - 4096);
    const QByteArray end = readAt(f, from, size - from);
    const int sx = end.lastIndexOf("startxref");
    if (sx < 0)
        throw PdfError(QStringLiteral("Brak tablicy odsyłaczy w pliku PDF."));
    bool ok = false;
    // The offset is the first line after the keyword, and it must point inside the file.
    t.startxref = end.mid(sx + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || t.startxref <= 0 || t.startxref >= size)
        throw PdfError(QStringLiteral("Nieprawidłowe położenie tablicy odsyłaczy w pliku PDF."));

    // Classic cross-reference table, as Qt writes it.
    const QByteArray xref = readAt(f, t.startxref, size - t.startxref);
    // Cross-reference streams are rejected; only a table that starts with "xref" at that offset is
    // parsed.
    if (!xref.startsWith("xref"))
        throw PdfError(QStringLiteral("Nieobsługiwana postać tablicy odsyłaczy w pliku PDF."));
    const int tr = xref.indexOf("trailer");
    if (tr < 0)
        throw PdfError(QStringLiteral("Brak słownika trailer w pliku PDF."));
    const QList<QByteArray> lines = xref.left(tr).mid(4).simplified().split(' ');
    // The table is read as tokens: each subsection is "first count" followed by count triplets of
    // offset, generation and type. Only in-use "n" entries are kept, so "0 3 0000000000 65535 f
    // 0000000015 00000 n 0000000078 00000 n" gives offsets 1→15 and 2→78.
    for (int i = 0; i + 1 < lines.size();) {
        const int first = lines[i].toInt();
        const int count = lines[i + 1].toInt();
        i += 2;
        for (int k = 0; k < count && i + 2 < lines.size() + 0; ++k, i += 3)
            if (lines[i + 2] == "n")
                t.offsets[first + k] = lines[i].toLongLong();
    }
    const QByteArray trailer = xref.mid(tr, xref.indexOf("startxref", tr) - tr);
    t.root = findRef(trailer, "Root");
    t.info = findRef(trailer, "Info");
    const auto sizeMatch = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(trailer));
    t.size = sizeMatch.hasMatch() ? sizeMatch.captured(1).toInt() : 0;
    const int idAt = trailer.indexOf("/ID");
    // The /ID array is copied as written, so the update's trailer repeats the same document
    // identifier.
    if (idAt >= 0) {
        const int open = trailer.indexOf('[', idAt);
        const int close = trailer.indexOf(']', open);
        if (open >= 0 && close > open)
            t.id = trailer.mid(open, close - open + 1);
    }
    if (!t.root.valid() || t.size <= 0)
        throw PdfError(QStringLiteral("Brak katalogu dokumentu w pliku PDF."));
    return t;
}

// The dictionary of an indirect object, with its outer "<<" and ">>".
QByteArray objectDict(QIODevice& f, const PdfTail& t, const Ref& r)
{
    if (!t.offsets.contains(r.num))
        throw PdfError(QStringLiteral("Brak obiektu %1 w pliku PDF.").arg(r.num));
    // At most 64 KiB are read, so a dictionary must begin and end within that span from its
    // object's offset.
    const QByteArray text = readAt(f, t.offsets[r.num], 65536);
    const int obj = text.indexOf("obj");
    const int end = text.indexOf("endobj");
    const int open = text.indexOf("<<", obj);
    const int stream = text.indexOf("stream", obj);
    // The dictionary ends at the last ">>" before "endobj" or before "stream", whichever comes
    // first. Nested dictionaries therefore stay inside, and stream data is never scanned.
    int limit = end < 0 ? int(text.size()) : end;
    if (stream >= 0 && stream < limit)
        limit = stream;
    const int close = text.lastIndexOf(">>", limit);
    if (obj < 0 || open < 0 || close < open)
        throw PdfError(QStringLiteral("Nieczytelny obiekt %1 w pliku PDF.").arg(r.num));
    return text.mid(open, close - open + 2);
}

Ref firstPage(QIODevice& f, const PdfTail& t, Ref node)
{
    // Follows the first entry of each /Kids array downwards for at most 32 levels. The first node
    // without /Kids is taken as the first page.
    for (int depth = 0; depth < 32 && node.valid(); ++depth) {
        const QByteArray d = objectDict(f, t, node);
        if (!d.contains("/Kids"))
            return node; // a page
        const QRegularExpression re(QStringLiteral("/Kids\\s*\\[\\s*(\\d+)\\s+(\\d+)\\s+R"));
        const auto m = re.match(QString::fromLatin1(d));
        if (!m.hasMatch())
            break;
        node = {m.captured(1).toInt(), m.captured(2).toInt()};
    }
    throw PdfError(QStringLiteral("Dokument PDF nie ma stron."));
}

QByteArray dictEntryToken(const QByteArray& dict, const char* key)
{
    const int at = dict.indexOf(QByteArray("/") + key);
    if (at < 0)
        return {};
    // Skips the key and any spaces, CR or LF after it. The value must start with "(" or "<", or
    // nothing is returned.
    int i = at + int(strlen(key)) + 1;
    while (i < dict.size() && (dict[i] == ' ' || dict[i] == '\n' || dict[i] == '\r'))
        ++i;
    if (i >= dict.size())
        return {};
    const char open = dict[i];
    const char close = open == '(' ? ')' : open == '<' ? '>' : 0;
    if (!close)
        return {};
    int j = i + 1;
    // A backslash skips the next byte, so an escaped close character does not end the token.
    while (j < dict.size() && dict[j] != close)
        j += dict[j] == '\\' ? 2 : 1;
    return dict.mid(i, j - i + 1);
}

QByteArray xrefEntry(qint64 offset)
{
    // Each entry is exactly 20 bytes: a ten-digit offset, generation 00000, "n", then a space
    // before LF.
    return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
}

// A temporary file that remembers a failed write: Qt's PDF writer does not look at the
// results of its writes, and the file's own error is cleared by the next write.
class OutputFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    bool failed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

protected:
    qint64 writeData(const char* data, qint64 len) override
    {
        const qint64 n = QTemporaryFile::writeData(data, len);
        if (n != len && m_failure.isEmpty())
            m_failure = errorString().isEmpty() ? QStringLiteral("zapis nie powiódł się") : errorString();
        return n;
    }

private:
    QString m_failure;
};

} // namespace

QPageSize pdfDefaultPageSize(int paperSize)
{
    // Sizes of a standard paper come back as that paper (A4, Letter...).
    return QPageSize(paperSizeMm(paperSize), QPageSize::Millimeter);
}

QString pdfDocumentTitle(const QString& docTitle, const QString& printerTitle, const QString& reportTitle,
                         const QString& fileName)
{
    // The first non-empty title wins. When all three are empty, the title is the file name without
    // its last extension and with underscores as blanks: "/tmp/month_end.pdf" gives "month end",
    // while ".pdf" keeps its leading dot.
    if (!docTitle.isEmpty())
        return docTitle;
    if (!printerTitle.isEmpty())
        return printerTitle;
    if (!reportTitle.isEmpty())
        return reportTitle;
    QString base = QFileInfo(fileName).fileName();
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    return base.replace(QLatin1Char('_'), QLatin1Char(' '));
}

void appendPdfUpdate(QIODevice& f, const QString& title, const QString& creator, const QString& author,
                     const QString& subject, const PdfPodpis* signer)
{
    const PdfTail t = readTail(f);
    QByteArray creationDate;
    // The old CreationDate token is carried over, because the rewritten Info replaces the whole
    // old dictionary.
    if (t.info.valid())
        creationDate = dictEntryToken(objectDict(f, t, t.info), "CreationDate");

    QByteArray out;
    // The update is appended at the current end, so every offset below is base plus the bytes
    // gathered so far.
    const qint64 base = f.size();
    {
        // A newline is added when the file does not end in one, so the first "obj" line starts on
        // a fresh line. beginObject counts this newline in its offsets.
        const QByteArray last = readAt(f, base - 1, 1);
        if (last != "\n" && last != "\r")
            out += '\n';
    }
    QMap<int, qint64> written;
    auto beginObject = [&](int num) {
        written[num] = base + out.size();
        out += QByteArray::number(num) + " 0 obj\n";
    };

    // An existing Info keeps its number, and otherwise the free number t.size is used. With /Size
    // 12 and no Info, Info is 12 and new objects start at 13; with an Info, they start at 12.
    const int infoNum = t.info.valid() ? t.info.num : t.size;
    int next = t.info.valid() ? t.size : t.size + 1;

    beginObject(infoNum);
    out += "<<";
    if (!title.isEmpty())
        out += "/Title " + pdfText(title);
    if (!creator.isEmpty())
        out += "/Creator " + pdfText(creator);
    if (!author.isEmpty())
        out += "/Author " + pdfText(author);
    if (!subject.isEmpty())
        out += "/Subject " + pdfText(subject);
    out += "/Producer " + pdfText(kPdfProducer);
    if (!creationDate.isEmpty())
        out += "/CreationDate " + creationDate;
    out += ">>\nendobj\n";

    if (signer) {
        const Ref page = firstPage(f, t, findRef(objectDict(f, t, t.root), "Pages"));
        QByteArray catalog = objectDict(f, t, t.root);
        // With next at 13 these are 13, 14 and 15, and next ends at 16.
        const int widget = next++, appearance = next++, signature = next++;

        beginObject(t.root.num);
        // The catalog is reopened by dropping its closing ">>". The form is added, and the catalog
        // is closed again under its own number.
        catalog.chop(2);
        out += catalog + "/AcroForm<</Fields[" + QByteArray::number(widget) + " 0 R]/SigFlags 3>>\n>>\nendobj\n";

        beginObject(widget);
        out += "<</Type/Annot/Subtype/Widget/T(Signature1)/F 132/FT/Sig/Rect[0 0 0 0]/DR<<>>/P "
               + QByteArray::number(page.num) + ' ' + QByteArray::number(page.gen) + " R/AP<</N "
               + QByteArray::number(appearance) + " 0 R>>/V " + QByteArray::number(signature) + " 0 R>>\nendobj\n";

        // An empty form: a zlib stream of no data.
        static const char emptyZlib[] = {'\x78', '\x9C', '\x03', '\x00', '\x00', '\x00', '\x00', '\x01'};
        beginObject(appearance);
        out += "<</Type/XObject/Subtype/Form/FormType 1/BBox[0 0 0 0]/Matrix[1 0 0 1 0 0]/Resources<<>>"
               "/Filter/FlateDecode/Length 8>>\nstream\n";
        out += QByteArray(emptyZlib, 8);
        out += "\nendstream\nendobj\n";

        // The placeholder is last, with the dictionary closing right after its string.
        beginObject(signature);
        out += "<</Type/Sig/Filter/Adobe.PPKLite/SubFilter/adbe.pkcs7.sha1";
        if (!creationDate.isEmpty())
            out += "/M" + creationDate;
        out += "/Podpis$$$ (" + signer->placeholder() + ")>>\nendobj\n";
    }

    const qint64 xrefAt = base + out.size();
    out += "xref\n";
    // written is ordered by object number, so consecutive numbers form one subsection. Objects {1,
    // 12, 13, 14, 15} give "1 1" with one entry and "12 4" with four.
    for (auto it = written.cbegin(); it != written.cend();) {
        auto run = it;
        int count = 0;
        for (int n = it.key(); run != written.cend() && run.key() == n; ++run, ++n)
            ++count;
        out += QByteArray::number(it.key()) + ' ' + QByteArray::number(count) + '\n';
        for (; it != run; ++it)
            out += xrefEntry(it.value());
    }
    // /Size is one past the highest object number. /Prev points to the old table, so readers still
    // find the objects the update leaves unchanged.
    out += "trailer\n<</Size " + QByteArray::number(next) + "/Root " + QByteArray::number(t.root.num) + ' '
           + QByteArray::number(t.root.gen) + " R/Info " + QByteArray::number(infoNum) + " 0 R/Prev "
           + QByteArray::number(t.startxref);
    if (!t.id.isEmpty())
        out += "/ID" + t.id;
    out += ">>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";

    if (!f.seek(base) || f.write(out) != out.size())
        throw PdfError(f.errorString());
}

void writePdfPages(QIODevice& out, const PdfSource& source, const QString& title, const QString& creator)
{
    QPdfWriter writer(&out);
    writer.setCreator(creator);
    writer.setTitle(title);
    const QPageSize defaultSize = pdfDefaultPageSize(source.paperSize);
    // A page with its own size is written at exactly that size in portrait, and other pages use
    // the report's paper and orientation. The first layout is set before the painter begins
    // because beginning opens the first page; later pages change layout before newPage.
    auto layoutFor = [&](const PdfPage& page) {
        if (!page.sizeMm.isEmpty())
            return QPageLayout(QPageSize(page.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                               QPageLayout::Portrait, QMarginsF());
        return QPageLayout(defaultSize, source.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    };
    writer.setPageLayout(layoutFor(source.pages.isEmpty() ? PdfPage() : source.pages.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw PdfError(QStringLiteral("nie można rozpocząć zapisu dokumentu"));
    for (int i = 0; i < source.pages.size(); ++i) {
        const PdfPage& page = source.pages[i];
        if (i > 0) {
            writer.setPageLayout(layoutFor(page));
            writer.newPage();
        }
        QSizeF extent = page.pictureSize;
        // Without a recorded picture size, the extent is the page size in the picture's pixels:
        // 210 mm at 96 dpi is about 794.
        if (extent.isEmpty()) {
            const QSizeF mm = layoutFor(page).fullRect(QPageLayout::Millimeter).size();
            extent = QSizeF(mm.width() / 25.4 * page.picture.logicalDpiX(), mm.height() / 25.4 * page.picture.logicalDpiY());
        }
        // Playing a picture already maps its own resolution onto the device's.
        const qreal dpiX = qreal(page.picture.logicalDpiX()) / writer.logicalDpiX();
        const qreal dpiY = qreal(page.picture.logicalDpiY()) / writer.logicalDpiY();
        painter.save();
        // Scales the picture's extent onto the writer's page, and the DPI ratio cancels the
        // resolution mapping that drawPicture applies. When the picture and the writer have the
        // same DPI, the factor is just the page width over the extent width.
        painter.scale(writer.width() / extent.width() * dpiX, writer.height() / extent.height() * dpiY);
        painter.drawPicture(0, 0, page.picture);
        painter.restore();
    }
    if (!painter.end())
        throw PdfError(QStringLiteral("nie można zakończyć zapisu dokumentu"));
}

PdfDocumentFilter::PdfDocumentFilter(const QString& fileName) : m_fileName(fileName) {}

namespace {
void checkWritten(OutputFile& f, const QString& target)
{
    // The recorded failure is checked before the device error, because later writes clear the
    // device error.
    const bool flushed = f.flush();
    if (f.failed())
        throw PdfError(fileError(target, f.failure()));
    if (!flushed || f.error() != QFileDevice::NoError)
        throw PdfError(fileError(target, f.errorString()));
}
} // namespace

PdfDocumentFilter::Result PdfDocumentFilter::writePdfDocument(const PdfSource& source)
{
    // No events run here: a printout is written this way in the middle of a screen's work.
    if (FileInUse(m_fileName))
        throw PdfError(fileError(m_fileName, QStringLiteral("plik jest w użyciu lub tylko do odczytu")));

    // A file that cannot be finished is not left under the chosen name.
    auto dropTarget = [this] { QFile::remove(m_fileName); };
    // Removes the target, shows the signing error with its trimmed reason, and returns
    // SignatureFailed instead of throwing.
    auto signFailed = [&](const QString& why) {
        dropTarget();
        if (m_message)
            m_message(kBladPodpisywania + QStringLiteral("\r\n") + why.trimmed());
        return Result::SignatureFailed;
    };

    platform::SigningIdentity identity;
    std::optional<PdfPodpis> signer;
    if (m_signerCert) {
        // With no prompt an empty password is used. A cancelled prompt returns Cancelled before
        // anything is written or removed.
        const std::optional<QString> password = m_prompt ? m_prompt(*m_signerCert) : std::optional<QString>(QString());
        if (!password)
            return Result::Cancelled;
        QString err;
        identity = platform::CertStore::loadIdentity(*m_signerCert, *password, &err);
        if (identity.isNull())
            return signFailed(err);
        // No chain or no algorithm that can sign: an error of the export itself.
        try {
            signer.emplace(identity);
            signer->dodajPodpis();
        } catch (const PdfError& e) {
            dropTarget();
            throw PdfError(fileError(m_fileName, e.message()));
        }
    }

    const QFileInfo target(m_fileName);
    // The hidden temporary sits in the target's directory, so rename stays on one file system and
    // replaces the target in a single step. "/dir/a.pdf" gives "/dir/.a.pdf.XXXXXX".
    OutputFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    try {
        if (!tmp.open())
            throw PdfError(fileError(m_fileName, tmp.errorString()));

        try {
            writePdfPages(tmp, source, pdfDocumentTitle(m_docTitle, source.printerTitle, source.reportTitle, m_fileName),
                          m_docCreator);
        } catch (const PdfError& e) {
            // A write failure that OutputFile recorded is reported in place of the writer's own
            // message.
            throw PdfError(fileError(m_fileName, tmp.failed() ? tmp.failure() : e.message()));
        }
        checkWritten(tmp, m_fileName);

        try {
            appendPdfUpdate(tmp, pdfDocumentTitle(m_docTitle, source.printerTitle, source.reportTitle, m_fileName),
                            m_docCreator, m_docAuthor, m_docSubject, signer ? &*signer : nullptr);
        } catch (const PdfError& e) {
            throw PdfError(fileError(m_fileName, tmp.failed() ? tmp.failure() : e.message()));
        }
        checkWritten(tmp, m_fileName);

        if (signer) {
            // The signer works on the finished temporary. If it fails, the temporary is removed
            // first and then the target.
            if (!signer->podpisz(tmp)) {
                tmp.remove();
                return signFailed(signer->blad());
            }
            checkWritten(tmp, m_fileName);
        }
        // These permissions let group and others read the renamed file, not only its owner.
        tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            throw PdfError(fileError(m_fileName, QString::fromLocal8Bit(strerror(errno))));
        // After the rename the temporary's old name no longer exists, so automatic removal is
        // turned off.
        tmp.setAutoRemove(false);
        return Result::Written;
    } catch (const PdfError&) {
        // Removes the temporary and the target, then rethrows the same error.
        if (!tmp.fileName().isEmpty())
            tmp.remove();
        dropTarget();
        throw;
    }
}

} // namespace report
