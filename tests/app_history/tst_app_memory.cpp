// What the window remembers and edits: the search box's suggestions across a restart,
// the settings dialog writing only what the user changed, and a changed setting taking
// effect without a restart (a new maker host's lists for the next search and web play).

#include "app/frame/main_menu_controls.h"
#include "app/frame/main_window.h"
#include "app/web/web_pages.h"
#include "app/web/web_page_controls.h"
#include "app/search/search_history.h"
#include "app/search/search_page_controls.h"
#include "app/settings/settings_dialog.h"
#include "config/settings.h"
#include "history/history_keeper.h"
#include "search_test_support.h"
#include "web/browser_view.h"
#include "world/world_launcher.h"

#include "support/temp_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using btseeker::testing::readFile;
using btseeker::testing::TempFolder;
using btseeker::testing::writeFile;
using btseeker::world::WorldProcess;

class AppMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void searchBoxSuggestsAKeywordFromBeforeARestart();
    void settingsDialogKeepsTheFileAndRefusesWithTheLoadersReason();
    void aNewMakerHostServesTheNextSearchAndWebPlayWithoutARestart();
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

void AppMemoryTest::aNewMakerHostServesTheNextSearchAndWebPlayWithoutARestart()
{
    std::optional<WorldProcess> first = WorldProcess::start();
    std::optional<WorldProcess> second = WorldProcess::start();
    QVERIFY(first && second);
    TempFolder folder;
    const std::string path = folder.str("btseeker.ini");
    writeFile(path, "[hosts]\nmaker = " + first->hostPort() + "\n");
    btseeker::config::Settings settings = btseeker::config::loadSettings(path).settings;
    settings.connectTimeoutSeconds = 5;
    settings.requestTimeoutSeconds = 10;
    searchtest::BoundWindow bound(settings);
    MainWindow &window = *bound.window;
    QTRY_VERIFY_WITH_TIMEOUT(window.playChannelsReady(), 10000);
    QAction *item = addSettingsItem(window, path);
    QVERIFY(window.mainMenu().menu->actions().contains(item));

    item->trigger();
    auto *dialog = window.findChild<SettingsDialog *>();
    QVERIFY(dialog);
    qobject_cast<QLineEdit *>(dialog->field(QStringLiteral("hosts/maker")))
        ->setText(QString::fromStdString(second->hostPort()));
    dialog->accept();
    QCOMPARE(dialog->problem(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(window.sourceHostsReady() && window.playChannelsReady(), 10000);
    QCOMPARE(window.sourceHosts(), std::vector<std::string>(4, second->hostPort()));

    // The first world's sites answer no more: what the search finds comes from the second.
    for (int source = 1; source <= 4; ++source)
        QVERIFY(first->setFault(source, "refuse"));
    QVERIFY(searchtest::searchWithEnter(bound, QStringLiteral("Nirvana")));
    QVERIFY(window.searchControls().超级列表框1->count() > 0);

    auto *pages = window.findChild<WebPages *>();
    QVERIFY(pages);
    QCOMPARE(pages->tvMakerPageAddress(),
             QString::fromStdString(second->baseUrl() + "/tv/index.html"));
    btseeker::web::BrowserView *browser = window.webControls().播放互联网浏览器;
    QSignalSpy navigated(browser, &btseeker::web::BrowserView::navigationRequested);
    pages->startWebPlay("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01");
    QCOMPARE(navigated.count(), 1);
    QVERIFY(navigated.front().front().toString().startsWith(QString::fromStdString(second->baseUrl())));
}

QTEST_MAIN(AppMemoryTest)
#include "tst_app_memory.moc"
