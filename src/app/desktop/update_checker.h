#pragma once
// The update check: the version information is downloaded once, on a worker
// started after the main window has been shown, and checked silently; the menu
// items "检查更新" and "软件更新" check it again on the UI thread and also report
// when the application is up to date.

#include "app/jobs/cancellable_job.h"

#include <QObject>

#include <string>

class MainWindow;

class UpdateChecker : public QObject {
    Q_OBJECT
public:
    // Starts the automatic check when the window reports it has been shown.
    explicit UpdateChecker(MainWindow &window);

    const std::string &versionInfo() const { return m_versionInfo; }

public slots:
    // fetchVersionInfo on a worker, then the silent check on the UI thread. Runs once.
    void startAutomaticCheck();
    // "检查更新" / "软件更新": no new download; the version information fetched at
    // start-up is compared again.
    void checkManually();

signals:
    // The start-up download ended (accepted or not) and its check has run.
    void automaticCheckFinished();

private:
    void versionInfoArrived(const std::string &text);
    void checkForUpdate(bool manualCheck);

    MainWindow &m_window;
    std::string m_versionInfo;  // GBK; empty until a download is accepted
    bool m_automaticCheckStarted = false;
    btseeker::app::CancellableJob m_download{this};  // its destructor ends the download
};
