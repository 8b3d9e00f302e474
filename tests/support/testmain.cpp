#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Widgets need an application object; tests run on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KIOSK_TEMPLATE_DB"))
        qputenv("KIOSK_TEMPLATE_DB", KIOSK_TEMPLATE_DB_DEFAULT);
    if (qEnvironmentVariableIsEmpty("KIOSK_SOURCE_DIR"))
        qputenv("KIOSK_SOURCE_DIR", KIOSK_SOURCE_DIR_DEFAULT);
    if (qEnvironmentVariableIsEmpty("KIOSK_BUILD_DIR"))
        qputenv("KIOSK_BUILD_DIR", KIOSK_BUILD_DIR_DEFAULT);
    // The log and the settings of a test run stay in a folder of its own.
    QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qputenv("KIOSK_SETTINGS_FILE", QFile::encodeName(tmp.path() + QStringLiteral("/registry.json")));
    qputenv("KIOSK_APPDATA", QFile::encodeName(tmp.path() + QStringLiteral("/appdata")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(tmp.path() + QStringLiteral("/state")));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
