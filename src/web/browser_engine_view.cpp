// Loading the engine module (application side).

#include "web/browser_engine_view.h"

#include "web/web_engine_setup_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#ifndef BTSEEKER_WEB_ENGINE_FROM_BIN
#define BTSEEKER_WEB_ENGINE_FROM_BIN ""
#endif

namespace btseeker::web {

namespace {

bool g_loaded = false;

// Relative to the program only: the build tree has the installed layout. The
// application sits beside the module; other programs using the browsers (the tests)
// are in bin/.
QString modulePath()
{
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString fromBin = QString::fromUtf8(BTSEEKER_WEB_ENGINE_FROM_BIN);
    const QString beside = folder + QFileInfo(fromBin).fileName();
    return QFileInfo::exists(beside) ? beside : folder + fromBin;
}

// QtWebEngine asks to be set up before the application object is made, as when it is
// linked; loaded on demand it works without that, so those two notes are dropped.
QtMessageHandler g_previousHandler = nullptr;

void dropLateSetUpNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin"))
        || message.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

BrowserEngine *loadModule()
{
    // The program does this before its application object exists; a process that did
    // not (a test) still gets the rule before the engine reads its environment.
    prepareBrowserEngineSandbox();
    prepareBrowserEngineRest();
    const QString path = modulePath();
    QString failure = path + QStringLiteral(": no such file");
    if (QFileInfo::exists(path)) {
        QLibrary library(path);
        g_previousHandler = qInstallMessageHandler(dropLateSetUpNotes);
        using Entry = BrowserEngine *(*)();
        BrowserEngine *engine = nullptr;
        if (library.load()) {
            if (auto entry = reinterpret_cast<Entry>(library.resolve("btseekerBrowserEngine")))
                engine = entry();
        }
        qInstallMessageHandler(g_previousHandler);
        if (engine) {
            g_loaded = true;
            return engine;  // the library stays loaded until the process ends
        }
        failure = library.errorString();
    }
    qWarning("btseeker: the browser engine could not be loaded: %s", qPrintable(failure));
    return nullptr;
}

}  // namespace

BrowserEngine *loadBrowserEngine()
{
    static BrowserEngine *const engine = loadModule();
    return engine;
}

bool browserEngineLoaded() { return g_loaded; }

void releaseIdleEngineMemory()
{
    if (g_loaded)
        loadBrowserEngine()->releaseIdleMemory();
}

}  // namespace btseeker::web
