#include "app/settings/settings_dialog.h"

#include "app/frame/main_menu_controls.h"
#include "app/frame/main_window.h"
#include "app/text/gbk_text.h"
#include "base/capped_file.h"
#include "config/settings_editor.h"
#include "net/http_fetch.h"

#include <QAction>
#include <QMenu>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

using btseeker::config::Settings;

namespace {

enum class Kind { Text, Switch, Choice };

struct FieldSpec {
    const char *section;
    const char *key;
    const char *label;
    Kind kind;
    QString (*current)(const Settings &);
    // Puts the saved value into the settings in force; null when it takes a restart.
    void (*takeNow)(Settings &inForce, const Settings &saved);
};

QString text(const std::string &value) { return btseeker::app::fromGbk(value); }
QString onOff(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString sourceName(btseeker::config::PlaySource source)
{
    switch (source) {
    case btseeker::config::PlaySource::Peers:
        return QStringLiteral("peers");
    case btseeker::config::PlaySource::ServiceThenPeers:
        return QStringLiteral("service-then-peers");
    case btseeker::config::PlaySource::Service:
        break;
    }
    return QStringLiteral("service");
}

// The values of the play-source choice, as the file spells them, with their labels.
const std::pair<const char *, const char *> kPlaySources[] = {
    {"service", "点播服务"},
    {"peers", "从种子的用户下载"},
    {"service-then-peers", "先点播服务，不行再从用户下载"},
};

// A setting the app reads anew where it uses it (the window tells the pages of a change).
template <auto member>
void live(Settings &inForce, const Settings &saved)
{
    inForce.*member = saved.*member;
}

// The settings the dialog edits, by group, in the order shown. Each takes effect at once:
// a new maker host loads the host list and the play channels again, the hosts of the
// services and the play source count from the next play, the network limits and the CA
// file from the next request, the tools from the next hand-off.
const FieldSpec kFields[] = {
    {"hosts", "maker", "官方主机", Kind::Text,
     [](const Settings &s) { return text(s.makerHost); }, live<&Settings::makerHost>},
    {"hosts", "tv", "电视主机", Kind::Text,
     [](const Settings &s) { return text(s.tvHost); }, live<&Settings::tvHost>},
    {"hosts", "vod", "点播主机", Kind::Text,
     [](const Settings &s) { return text(s.vodHost); }, live<&Settings::vodHost>},
    {"hosts", "vodFallback", "备用点播主机", Kind::Text,
     [](const Settings &s) { return text(s.vodFallbackHost); }, live<&Settings::vodFallbackHost>},
    {"hosts", "address", "地址主机", Kind::Text,
     [](const Settings &s) { return text(s.addressHost); }, live<&Settings::addressHost>},
    {"search", "mergeSameTorrents", "合并相同资源", Kind::Switch,
     [](const Settings &s) { return onOff(s.mergeSameTorrents); }, live<&Settings::mergeSameTorrents>},
    {"search", "parallelSources", "同时搜索四个来源", Kind::Switch,
     [](const Settings &s) { return onOff(s.parallelSources); }, live<&Settings::parallelSources>},
    {"search", "history", "记住搜索记录", Kind::Switch,
     [](const Settings &s) { return onOff(s.searchHistory); }, live<&Settings::searchHistory>},
    {"play", "source", "播放来源", Kind::Choice,
     [](const Settings &s) { return sourceName(s.source); }, live<&Settings::source>},
    {"play", "resume", "从上次的位置继续播放", Kind::Switch,
     [](const Settings &s) { return onOff(s.resumePlays); }, live<&Settings::resumePlays>},
    {"net", "connectTimeout", "连接超时（秒）", Kind::Text,
     [](const Settings &s) { return QString::number(s.connectTimeoutSeconds); },
     live<&Settings::connectTimeoutSeconds>},
    {"net", "requestTimeout", "请求超时（秒）", Kind::Text,
     [](const Settings &s) { return QString::number(s.requestTimeoutSeconds); },
     live<&Settings::requestTimeoutSeconds>},
    {"net", "maxBodyBytes", "最大下载字节数", Kind::Text,
     [](const Settings &s) { return QString::number(s.maxBodyBytes); }, live<&Settings::maxBodyBytes>},
    {"net", "caFile", "CA 证书文件", Kind::Text,
     [](const Settings &s) { return text(s.caFile); }, live<&Settings::caFile>},
    {"tools", "magnetHandlerPrefix", "下载工具前缀", Kind::Text,
     [](const Settings &s) { return text(s.magnetHandlerPrefix); }, live<&Settings::magnetHandlerPrefix>},
    {"tools", "playerCommand", "播放器命令", Kind::Text,
     [](const Settings &s) { return text(s.playerCommand); }, live<&Settings::playerCommand>},
};

const char *groupTitle(const QString &section)
{
    if (section == QLatin1String("hosts"))
        return "主机";
    if (section == QLatin1String("search"))
        return "搜索";
    if (section == QLatin1String("play"))
        return "播放";
    if (section == QLatin1String("net"))
        return "网络";
    return "工具";
}

// The settings in force with the saved values of the rows that take effect at once.
Settings settingsInForceAfterSaving(Settings inForce, const Settings &saved)
{
    for (const FieldSpec &spec : kFields) {
        if (spec.takeNow)
            spec.takeNow(inForce, saved);
    }
    return inForce;
}

// Puts those in force: in the window (which tells its pages) and for the next request.
void applySavedSettings(MainWindow &window, const Settings &saved)
{
    window.applySettings(settingsInForceAfterSaving(window.settings(), saved));
    const Settings &now = window.settings();
    btseeker::net::setFetchLimits(
        {now.connectTimeoutSeconds, now.requestTimeoutSeconds, now.maxBodyBytes, now.caFile});
}

}  // namespace

SettingsDialog::SettingsDialog(QWidget *parent, std::string path, const Settings &settings)
    : QDialog(parent), m_path(std::move(path))
{
    setObjectName(QStringLiteral("设置窗口"));
    setWindowTitle(QStringLiteral("设置"));
    auto *layout = new QVBoxLayout(this);
    auto *file = new QLabel(QStringLiteral("设置文件：") + QString::fromStdString(m_path), this);
    file->setTextFormat(Qt::PlainText);
    layout->addWidget(file);
    // The groups scroll on a screen too low for all of them: the buttons stay in view.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *groups = new QWidget(scroll);
    auto *groupsLayout = new QVBoxLayout(groups);
    groupsLayout->setContentsMargins(0, 0, 0, 0);

    QFormLayout *form = nullptr;
    QString section;
    for (const FieldSpec &spec : kFields) {
        if (section != QLatin1String(spec.section)) {
            section = QLatin1String(spec.section);
            auto *group = new QGroupBox(QString::fromUtf8(groupTitle(section)), groups);
            form = new QFormLayout(group);
            groupsLayout->addWidget(group);
        }
        const QString initial = spec.current(settings);
        QWidget *field = nullptr;
        if (spec.kind == Kind::Switch) {
            auto *box = new QCheckBox(QString::fromUtf8(spec.label), this);
            box->setChecked(initial == QLatin1String("true"));
            field = box;
        } else if (spec.kind == Kind::Choice) {
            auto *choice = new QComboBox(this);
            for (const auto &[value, label] : kPlaySources)
                choice->addItem(QString::fromUtf8(label), QString::fromUtf8(value));
            choice->setCurrentIndex(std::max(0, choice->findData(initial)));
            field = choice;
        } else {
            auto *edit = new QLineEdit(initial, this);
            field = edit;
        }
        field->setObjectName(section + QLatin1Char('/') + QLatin1String(spec.key));
        QWidget *row = field;
        if (!spec.takeNow) {
            row = new QWidget(this);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(field, 1);
            auto *note = new QLabel(QStringLiteral("重启后生效"), row);
            note->setStyleSheet(QStringLiteral("color: #808080;"));
            line->addWidget(note);
        }
        if (spec.kind == Kind::Switch)
            form->addRow(row);
        else
            form->addRow(QString::fromUtf8(spec.label), row);
        m_rows.push_back({section, QLatin1String(spec.key), field, initial});
    }

    scroll->setWidget(groups);
    layout->addWidget(scroll, 1);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("设置问题标签"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c00000;"));
    layout->addWidget(m_problem);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    layout->addWidget(buttons);

    // As large as the groups ask, within the screen.
    const QSize content = groups->sizeHint() + QSize(scroll->verticalScrollBar()->sizeHint().width(), 0);
    const QSize whole = sizeHint() - scroll->sizeHint() + content;
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : whole;
    resize(whole.boundedTo(room));
}

QWidget *SettingsDialog::field(const QString &sectionAndKey) const
{
    for (const Row &row : m_rows) {
        if (row.field->objectName() == sectionAndKey)
            return row.field;
    }
    return nullptr;
}

QString SettingsDialog::problem() const { return m_problem->text(); }

QString SettingsDialog::valueOf(const Row &row) const
{
    if (const auto *box = qobject_cast<const QCheckBox *>(row.field))
        return onOff(box->isChecked());
    if (const auto *choice = qobject_cast<const QComboBox *>(row.field))
        return choice->currentData().toString();
    return static_cast<const QLineEdit *>(row.field)->text().trimmed();
}

bool SettingsDialog::save()
{
    m_problem->clear();
    const btseeker::base::FileBytes file = btseeker::base::readCappedFile(m_path, 1024 * 1024);
    if (!file.ok() && !file.missing) {
        m_problem->setText(QString::fromStdString(file.failure));
        return false;
    }
    btseeker::config::SettingsEditor editor(file.bytes);
    bool changed = false;
    for (const Row &row : m_rows) {
        const QString value = valueOf(row);
        if (value == row.initial)
            continue;
        // Settings are GBK text, as the loader reads them.
        const std::string refused = editor.set(row.section.toStdString(), row.key.toStdString(),
                                               btseeker::app::toGbk(value));
        if (!refused.empty()) {
            m_problem->setText(QStringLiteral("[%1] ").arg(row.section)
                               + btseeker::app::fromGbk(refused));
            row.field->setFocus();
            return false;
        }
        changed = true;
    }
    if (!changed)
        return true;
    const std::string failure = btseeker::config::saveSettingsFile(m_path, editor.text());
    if (!failure.empty()) {
        m_problem->setText(QString::fromStdString(failure));
        return false;
    }
    const btseeker::config::LoadedSettings reread = btseeker::config::parseSettings(editor.text());
    for (Row &row : m_rows)
        row.initial = valueOf(row);
    emit saved(reread.settings);
    return true;
}

void SettingsDialog::accept()
{
    if (save())
        QDialog::accept();
}

QAction *addSettingsItem(MainWindow &window, const std::string &path)
{
    const MainMenuControls &menu = window.mainMenu();
    auto *action = new QAction(QStringLiteral("设置…"), &window);
    action->setObjectName(QStringLiteral("actionSettings"));
    menu.menu->insertAction(menu.actionCheckUpdate, action);
    // What the file holds as far as the app knows: a row that waits for a restart shows
    // the value saved, not the one in force.
    auto inFile = std::make_shared<Settings>(window.settings());
    QObject::connect(action, &QAction::triggered, &window, [&window, path, inFile] {
        auto *dialog = new SettingsDialog(&window, path, *inFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &SettingsDialog::saved, &window,
                         [&window, inFile](const Settings &saved) {
                             *inFile = saved;
                             applySavedSettings(window, saved);
                         });
        dialog->open();
    });
    return action;
}
