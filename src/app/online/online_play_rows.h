#pragma once
// Fills 文件列表框 from any thread without freezing the window: rows are queued and
// appended on the UI thread a slice at a time, one slice per turn of the event loop, so
// that a list of a thousand entries fills in a few turns while input is still handled.
//
// Each filling is one Fill. Starting a new one (restart) or clearing the list drops what
// the earlier fill still had queued; its rows and its `done` action never arrive.

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

struct PlayListRow {
    QString name;            // first column: the row text ("电影名")
    QString address;         // second column: local path, empty for online entries ("电影地址")
    std::string entryIndex;  // GBK: what the address service is asked for; online rows only
};

// Where a row keeps what playing it needs, so that nothing is read back from the texts:
// column 0 the entry index (GBK bytes), column 1 the local path.
constexpr int kPlayListDataRole = Qt::UserRole;
std::string entryIndexOf(const QTreeWidgetItem &item);
QString localPathOf(const QTreeWidgetItem &item);

class PlayListFiller : public QObject {
    Q_OBJECT
public:
    // Rows appended per turn of the event loop.
    static constexpr int kRowsPerSlice = 100;

    class Fill;
    using FillHandle = std::shared_ptr<Fill>;

    explicit PlayListFiller(QTreeWidget *list, QObject *parent = nullptr);
    ~PlayListFiller() override;

    // UI thread: empties the list, drops the earlier fill and starts a new one.
    FillHandle restart();
    // UI thread: empties the list and drops the current fill.
    void clear();

    // Any thread: queues a row of the fill.
    void push(const FillHandle &fill, PlayListRow row);
    // Any thread: `done` runs on the UI thread once every row pushed before is in the
    // list; never when the fill has been dropped by then.
    void finish(const FillHandle &fill, std::function<void()> done);

private:
    void post(const FillHandle &fill);
    void flush(const FillHandle &fill);

    QTreeWidget *m_list;
    FillHandle m_current;
};

class PlayListFiller::Fill {
    friend class PlayListFiller;
    std::mutex m_mutex;
    std::deque<PlayListRow> m_rows;
    std::function<void()> m_done;
    bool m_finished = false;
    bool m_flushPosted = false;
};
