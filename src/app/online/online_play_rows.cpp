#include "app/online/online_play_rows.h"

#include <QList>
#include <QMetaObject>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

std::string entryIndexOf(const QTreeWidgetItem &item)
{
    return item.data(0, kPlayListDataRole).toByteArray().toStdString();
}

QString localPathOf(const QTreeWidgetItem &item)
{
    return item.data(1, kPlayListDataRole).toString();
}

PlayListFiller::PlayListFiller(QTreeWidget *list, QObject *parent) : QObject(parent), m_list(list)
{
}

PlayListFiller::~PlayListFiller() = default;

PlayListFiller::FillHandle PlayListFiller::restart()
{
    clear();
    m_current = std::make_shared<Fill>();
    return m_current;
}

void PlayListFiller::clear()
{
    m_current.reset();
    m_list->clear();
}

void PlayListFiller::push(const FillHandle &fill, PlayListRow row)
{
    {
        std::lock_guard lock(fill->m_mutex);
        fill->m_rows.push_back(std::move(row));
        if (fill->m_flushPosted)
            return;
        fill->m_flushPosted = true;
    }
    post(fill);
}

void PlayListFiller::finish(const FillHandle &fill, std::function<void()> done)
{
    {
        std::lock_guard lock(fill->m_mutex);
        fill->m_finished = true;
        fill->m_done = std::move(done);
        if (fill->m_flushPosted)
            return;
        fill->m_flushPosted = true;
    }
    post(fill);
}

void PlayListFiller::post(const FillHandle &fill)
{
    QMetaObject::invokeMethod(
        this, [this, fill] { flush(fill); }, Qt::QueuedConnection);
}

void PlayListFiller::flush(const FillHandle &fill)
{
    if (fill != m_current)
        return;  // dropped: a newer fill or a cleared list
    QList<QTreeWidgetItem *> items;
    std::function<void()> done;
    bool more = false;
    {
        std::lock_guard lock(fill->m_mutex);
        const size_t count = std::min<size_t>(fill->m_rows.size(), kRowsPerSlice);
        items.reserve(static_cast<qsizetype>(count));
        for (size_t i = 0; i < count; ++i) {
            PlayListRow &row = fill->m_rows.front();
            auto *item = new QTreeWidgetItem(QStringList{row.name, row.address});
            item->setData(
                0, kPlayListDataRole,
                QByteArray(row.entryIndex.data(), static_cast<qsizetype>(row.entryIndex.size())));
            item->setData(1, kPlayListDataRole, row.address);
            items.append(item);
            fill->m_rows.pop_front();
        }
        more = !fill->m_rows.empty();
        if (!more) {
            fill->m_flushPosted = false;
            if (fill->m_finished)
                done = std::move(fill->m_done);
            fill->m_done = nullptr;
            fill->m_finished = false;
        }
    }
    if (!items.isEmpty())
        m_list->addTopLevelItems(items);
    if (more)
        post(fill);
    else if (done)
        done();
}
