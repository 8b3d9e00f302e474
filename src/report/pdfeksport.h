#pragma once

#include "platform/certstore.h"
#include "report/pdfpodpis.h"
#include "report/reportpage.h"

#include <QList>
#include <QPageSize>
#include <QPicture>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace report {

class ReportPrinter;

// One page of a report: the recorded picture and the paper it goes on.
struct PdfPage {
    QPicture picture;
    // The paper in millimetres; empty: the document's default paper.
    QSizeF sizeMm;
    // The extent of the picture's coordinates that covers the whole paper; empty: the
    // paper at the picture's own resolution.
    QSizeF pictureSize;
};

// What the PDF writer needs of a report.
struct PdfSource {
    QList<PdfPage> pages;
    QString printerTitle; // the report printer's title
    QString reportTitle;  // the report's ReportTitle
    int paperSize = A4;   // the printer's paper size code (PaperSize; any other code is A4)
    bool landscape = false;
};

// The pages a report printer holds (generated or loaded), with its titles and paper.
PdfSource pdfSourceOf(const ReportPrinter& printer, const QString& reportTitle);

// The PDF default page size of a paper size code: the printer settings' own map.
QPageSize pdfDefaultPageSize(int paperSize);
// The document's Title: the given title, else the printer's, else the report's, else the
// file's name without folder and extension with every "_" made a blank.
QString pdfDocumentTitle(const QString& docTitle, const QString& printerTitle, const QString& reportTitle,
                         const QString& fileName);

// Shown when a signature could not be made; the file is then deleted.
inline const QString kBladPodpisywania = QStringLiteral("Błąd podpisywania pliku.");
// Text of the Producer entry of every file written here.
inline const QString kPdfProducer = QStringLiteral("LUMERA ValmorentaKiosk 2.0.6");

// The PDF export of a report into one file: the pages through Qt's PDF writer, then an
// incremental update with the document information and, with a signing certificate, an
// invisible signature field whose placeholder is signed in place (PdfPodpis).
// The file is written under a temporary name beside the target and renamed into place
// only when complete; after any failure nothing is left under the chosen name.
class PdfDocumentFilter {
public:
    enum class Result {
        Written,
        SignatureFailed, // "Błąd podpisywania pliku." shown, no file left
        Cancelled,       // the password was not given; the target is untouched
    };
    // Asks for the password of the certificate's key; nullopt when the user cancels.
    using PasswordPrompt = std::function<std::optional<QString>(const platform::CertificateInfo&)>;
    using MessageFn = std::function<void(const QString&)>;

    explicit PdfDocumentFilter(const QString& fileName);

    QString fileName() const { return m_fileName; }
    void setSignerCert(const std::optional<platform::CertificateInfo>& cert) { m_signerCert = cert; }
    const std::optional<platform::CertificateInfo>& signerCert() const { return m_signerCert; }
    void setPasswordPrompt(PasswordPrompt p) { m_prompt = std::move(p); }
    void setMessageHandler(MessageFn m) { m_message = std::move(m); }

    void setDocCreator(const QString& s) { m_docCreator = s; }
    void setDocAuthor(const QString& s) { m_docAuthor = s; }
    void setDocTitle(const QString& s) { m_docTitle = s; }
    void setDocSubject(const QString& s) { m_docSubject = s; }

    // Writes the whole file. Throws PdfError when the file cannot be written (the target is
    // then gone, unless it was in use by another program and left alone).
    Result writePdfDocument(const PdfSource& source);

private:
    QString m_fileName;
    std::optional<platform::CertificateInfo> m_signerCert;
    PasswordPrompt m_prompt;
    MessageFn m_message;
    QString m_docCreator, m_docAuthor, m_docTitle, m_docSubject;
};

// The pages alone, through Qt's PDF writer, each on its own paper with its picture
// stretched over the whole of it. Throws PdfError when the writer cannot start.
void writePdfPages(QIODevice& out, const PdfSource& source, const QString& title, const QString& creator);

// The incremental update appended to a finished PDF written by Qt: a new document
// information dictionary and, with `signer`, the signature field with its widget,
// appearance stream and the signature dictionary holding the placeholder.
// Throws PdfError when the file is not one it can read.
void appendPdfUpdate(QIODevice& file, const QString& title, const QString& creator, const QString& author,
                     const QString& subject, const PdfPodpis* signer);

} // namespace report
