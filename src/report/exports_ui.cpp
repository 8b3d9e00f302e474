/*
 * Builds the ExportUi callbacks from Qt's non-native dialogs and message boxes. Filter strings in
 * the "description|pattern|..." form are turned into Qt name filters by nameFilters. Both save
 * dialogs share runSaveDialog, and only the report dialog passes a filter index in and reads it
 * back. Each callback holds the owner through a QPointer, so a callback that runs after the owner
 * is destroyed gets a null parent rather than a dangling one.
 */
#include "report/exports.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace report {

namespace {

// "Plik PDF|*.pdf|..." as Qt's name filters ("Plik PDF (*.pdf)").
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // The string is read as description and pattern pairs, and an unpaired last part is dropped.
    // For "plik QuickReport(*.QRP)|*.QRP" the description is cut before its "(" and gives "plik
    // QuickReport (*.QRP)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& desc = parts[i];
        QString pattern = parts[i + 1];
        // Several patterns such as "*.jpg;*.jpeg" become "*.jpg *.jpeg", the separator Qt's name
        // filters use.
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << (desc.contains(QLatin1Char('(')) ? desc.left(desc.indexOf(QLatin1Char('('))).trimmed() : desc)
                + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out;
}

QString runSaveDialog(QWidget* owner, const QString& title, const QString& suffix, const QStringList& filters,
                      const QString& name, int* filterIndex)
{
    QFileDialog dlg(owner, title);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(filters);
    // The index is 1-based. A value outside 1..filters.size() leaves the dialog's first filter
    // selected.
    if (filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size())
        dlg.selectNameFilter(filters[*filterIndex - 1]);
    if (!suffix.isEmpty())
        dlg.setDefaultSuffix(suffix);
    dlg.selectFile(name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    if (filterIndex)
        *filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return dlg.selectedFiles().first();
}

} // namespace

ExportUi defaultExportUi(QWidget* owner)
{
    QPointer<QWidget> parent(owner);
    ExportUi ui;
    ui.askSavePath = [parent](const QString& title, const QString& suffix, const QString& filter, const QString& name) {
        return runSaveDialog(parent, title, suffix, nameFilters(filter), name, nullptr);
    };
    ui.askReportPath = [parent](const QString& title, const QString& filter, const QString& name, int* index) {
        // Names without an extension get theirs from the chosen filter afterwards.
        return runSaveDialog(parent, title, QString(), nameFilters(filter), name, index);
    };
    ui.askOpenPath = [parent](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, QString(), nameFilters(filter).join(QStringLiteral(";;")), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };
    ui.message = [parent](const QString& text) { QMessageBox::information(parent, QString(), text); };
    ui.askPassword = [parent](const platform::CertificateInfo& cert) -> std::optional<QString> {
        bool ok = false;
        const QString pw = QInputDialog::getText(parent, QStringLiteral("Podpis dokumentu"),
                                                 QStringLiteral("Hasło do klucza certyfikatu \"%1\":").arg(cert.displayName),
                                                 QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return pw;
    };
    ui.openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return ui;
}

} // namespace report
