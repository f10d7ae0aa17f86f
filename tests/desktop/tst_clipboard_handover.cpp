// A link copied in the app outlives the process: at its end (which skips the
// application object's teardown) the clipboard goes to the desktop's clipboard manager,
// here btseeker-clipboard-manager on the test's own X server.
//
// The test runs itself as the ending app: `tst_clipboard_handover --copy-and-end TEXT`
// puts TEXT on the clipboard and ends the way btseeker does.

#include "app/desktop/process_end.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

#include <cstring>

namespace {

constexpr int kProcessTimeoutMs = 20000;

}  // namespace

class ClipboardHandOverTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theCopiedLinkStaysWithTheManager_data();
    void theCopiedLinkStaysWithTheManager();

private:
    QProcess m_manager;
};

void ClipboardHandOverTest::init()
{
    m_manager.setProgram(QStringLiteral(BTSEEKER_CLIPBOARD_MANAGER));
    m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_manager.start();
    QVERIFY(m_manager.waitForStarted(kProcessTimeoutMs));
    QVERIFY(m_manager.waitForReadyRead(kProcessTimeoutMs));
    QCOMPARE(m_manager.readLine().trimmed(), QByteArray("ready"));
}

void ClipboardHandOverTest::cleanup()
{
    m_manager.kill();
    m_manager.waitForFinished(kProcessTimeoutMs);
}

void ClipboardHandOverTest::theCopiedLinkStaysWithTheManager_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("magnet link")
        << QStringLiteral("magnet:?xt=urn:btih:C12FE1C06BBA254A9DC9F519B335AA7C1367A88A");
    QTest::newRow("outside ASCII") << QStringLiteral("magnet:?xt=urn:btih:ABC&dn=千与千寻.mkv");
}

void ClipboardHandOverTest::theCopiedLinkStaysWithTheManager()
{
    QFETCH(QString, link);
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--copy-and-end"), link});
    QVERIFY(app.waitForFinished(kProcessTimeoutMs));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    // The manager took it before the app ended, and gives it to the next program.
    QVERIFY(m_manager.canReadLine() || m_manager.waitForReadyRead(kProcessTimeoutMs));
    QCOMPARE(m_manager.readLine().trimmed(), "saved " + QByteArray::number(link.toUtf8().size()));
    QCOMPARE(QGuiApplication::clipboard()->text(), link);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--copy-and-end") == 0) {
        QApplication application(argc, argv);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]));
        if (!QGuiApplication::clipboard()->ownsClipboard())
            return 3;
        btseeker::app::endProcessAtOnce(0);
    }
    QApplication application(argc, argv);
    ClipboardHandOverTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clipboard_handover.moc"
