#pragma once
// "设置…": the hosts, the search, player (resume, play source) and network options and the
// tools, edited in
// the INI file the app read (or the one it would read, made when there was none). Only
// the keys whose value the user changed are written, through the settings editor: every
// other line of the file stays as it was. A value the loader would refuse is refused
// here with the loader's reason, and nothing is written. What is saved takes effect at
// once where that is safe (see addSettingsItem); a row that needs a restart says "重启后生效".

#include "config/settings.h"

#include <QDialog>

#include <string>
#include <vector>

class MainWindow;
class QAction;
class QLabel;
class QWidget;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // path: the settings file to edit; settings: the values it holds now.
    SettingsDialog(QWidget *parent, std::string path, const btseeker::config::Settings &settings);

    // The field of a key, named "section/key" (a QLineEdit, QCheckBox or QComboBox).
    QWidget *field(const QString &sectionAndKey) const;
    // The last refusal or failure, empty after a save that succeeded.
    QString problem() const;

public slots:
    // Writes the changed keys; true when the file was written (or nothing changed).
    bool save();
    void accept() override;

signals:
    // The file was written with these values.
    void saved(const btseeker::config::Settings &settings);

private:
    struct Row {
        QString section;
        QString key;
        QWidget *field;
        QString initial;
    };
    QString valueOf(const Row &row) const;

    std::string m_path;
    std::vector<Row> m_rows;
    QLabel *m_problem = nullptr;
};

// "设置…" in the main menu, before "检查更新": opens the dialog on path, window-modal;
// what it saves takes effect at once, in the window (which tells its pages) and for the
// next request.
QAction *addSettingsItem(MainWindow &window, const std::string &path);
