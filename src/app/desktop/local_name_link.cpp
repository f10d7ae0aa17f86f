#include "app/desktop/local_name_link.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

QString reachableLocalName(std::string_view argument)
{
    const QString text = QString::fromUtf8(argument.data(), qsizetype(argument.size()));
    const std::string bytes(argument);
    struct stat status {};
    if (text.toUtf8() == QByteArray(bytes.data(), qsizetype(bytes.size()))
        || ::stat(bytes.c_str(), &status) != 0)
        return text;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return text;
    QByteArray folder = QFile::encodeName(runtime) + "/btseeker-name-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return text;
    std::string target = bytes;
    if (!target.starts_with('/')) {
        char *here = ::getcwd(nullptr, 0);
        if (here == nullptr)
            return text;
        target = std::string(here) + "/" + target;
        std::free(here);
    }
    const std::size_t slash = bytes.find_last_of('/');
    const std::string name = slash == std::string::npos ? bytes : bytes.substr(slash + 1);
    const QByteArray link =
        folder + "/" + QString::fromUtf8(name.data(), qsizetype(name.size())).toUtf8();
    if (::symlink(target.c_str(), link.constData()) != 0)
        return text;
    return QString::fromUtf8(link);
}
