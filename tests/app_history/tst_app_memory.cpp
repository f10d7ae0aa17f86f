// What the window remembers and edits: the search box's suggestions across a restart,
// and the settings dialog writing only what the user changed.

#include "app/frame/main_window.h"
#include "app/search/search_history.h"
#include "app/search/search_page_controls.h"
#include "app/settings/settings_dialog.h"
#include "config/settings.h"
#include "history/history_keeper.h"

#include "support/temp_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

using btseeker::testing::readFile;
using btseeker::testing::TempFolder;
using btseeker::testing::writeFile;

class AppMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void searchBoxSuggestsAKeywordFromBeforeARestart();
    void settingsDialogKeepsTheFileAndRefusesWithTheLoadersReason();
};

namespace {

QStringList suggestions(QCompleter *completer, const QString &typed)
{
    completer->setCompletionPrefix(typed);
    QStringList found;
    for (bool more = completer->setCurrentRow(0); more;
         more = completer->setCurrentRow(completer->currentRow() + 1))
        found << completer->currentCompletion();
    return found;
}

}  // namespace

void AppMemoryTest::searchBoxSuggestsAKeywordFromBeforeARestart()
{
    TempFolder folder;
    const std::string store = folder.str("history.sqlite3");
    {
        btseeker::history::Keeper keeper(store);
        MainWindow window{btseeker::config::Settings{}};
        SearchHistory history(window, keeper);
        QLineEdit *box = window.searchControls().搜索框;
        for (const QString &keyword : {QStringLiteral("  甄嬛传 1080p "), QStringLiteral("天龙八部")}) {
            box->setText(keyword);
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
    btseeker::history::Keeper keeper(store);
    MainWindow window{btseeker::config::Settings{}};
    SearchHistory history(window, keeper);
    QCOMPARE(window.searchControls().搜索框->completer(), history.completer());
    QCOMPARE(suggestions(history.completer(), QStringLiteral("1080")),
             QStringList{QStringLiteral("甄嬛传 1080p")});
    QCOMPARE(suggestions(history.completer(), QString()),
             (QStringList{QStringLiteral("天龙八部"), QStringLiteral("甄嬛传 1080p")}));

    history.clear();
    QVERIFY(suggestions(history.completer(), QString()).isEmpty());
    keeper.waitUntilWritten();
    QVERIFY(btseeker::history::Store(store).keywords().empty());

    // [search] history = false: nothing kept, nothing offered.
    btseeker::config::Settings off;
    off.searchHistory = false;
    MainWindow quiet(off);
    SearchHistory none(quiet, keeper);
    quiet.searchControls().搜索框->setText(QStringLiteral("secret"));
    QTest::keyClick(quiet.searchControls().搜索框, Qt::Key_Return);
    QVERIFY(keeper.keywords().empty());
    QVERIFY(quiet.searchControls().搜索框->completer() == nullptr);
}

void AppMemoryTest::settingsDialogKeepsTheFileAndRefusesWithTheLoadersReason()
{
    TempFolder folder;
    const std::string path = folder.str("btseeker.ini");
    const std::string original = "# mine\n[net]\nconnectTimeout = 7\nmyKey = 1\n";
    writeFile(path, original);
    const btseeker::config::LoadedSettings loaded = btseeker::config::loadSettings(path);

    SettingsDialog dialog(nullptr, path, loaded.settings);
    auto *timeout = qobject_cast<QLineEdit *>(dialog.field(QStringLiteral("net/connectTimeout")));
    auto *maker = qobject_cast<QLineEdit *>(dialog.field(QStringLiteral("hosts/maker")));
    auto *resume = qobject_cast<QCheckBox *>(dialog.field(QStringLiteral("play/resume")));
    auto *source = qobject_cast<QComboBox *>(dialog.field(QStringLiteral("play/source")));
    QVERIFY(timeout && maker && resume && source);
    QCOMPARE(timeout->text(), QStringLiteral("7"));

    maker->setText(QStringLiteral("http://maker.example/"));
    QVERIFY(!dialog.save());
    const std::string reason =
        btseeker::config::settingProblem("hosts", "maker", "http://maker.example/");
    QVERIFY(dialog.problem().contains(QString::fromStdString(reason)));
    QCOMPARE(readFile(path), original);

    maker->setText(QStringLiteral("maker.example:8080"));
    resume->setChecked(false);
    source->setCurrentIndex(source->findData(QStringLiteral("peers")));
    QVERIFY(dialog.save());
    QCOMPARE(readFile(path), "# mine\n[net]\nconnectTimeout = 7\nmyKey = 1\n\n[hosts]\n"
                             "maker = maker.example:8080\n\n[play]\nsource = peers\nresume = false\n");

    // No file yet: the one the app would read is made, folders and all.
    const std::string fresh = folder.str("config/btseeker/btseeker.ini");
    SettingsDialog first(nullptr, fresh, btseeker::config::Settings{});
    qobject_cast<QLineEdit *>(first.field(QStringLiteral("net/requestTimeout")))->setText("12");
    QVERIFY(first.save());
    QCOMPARE(btseeker::config::loadSettings(fresh).settings.requestTimeoutSeconds, 12L);
}

QTEST_MAIN(AppMemoryTest)
#include "tst_app_memory.moc"
