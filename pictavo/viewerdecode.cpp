/*
 * Decodes picture files on a pool of two threads and hands out the results. keep() decides which
 * files stay in m_entries and queues the new ones; picture() queues its file if needed and blocks
 * until that job is ready. m_mutex guards the map, and each job's own mutex guards its result.
 */
#include "pictavo/viewerdecode.h"

#include <set>

namespace pictavo {

ViewerDecoder::ViewerDecoder()
{
    m_pool.setMaxThreadCount(2);
}

ViewerDecoder::~ViewerDecoder()
{
    // Drops the jobs that have not started, so only running ones are waited for.
    m_pool.clear();
    m_pool.waitForDone();
}

std::shared_ptr<ViewerDecoder::DecodeJob> ViewerDecoder::start(const plat::pic::NativePath &path)
{
    auto e = std::make_shared<DecodeJob>();
    const QColor back = m_back;
    // The lambda shares ownership of the job, so keep() may erase an entry while it is still being
    // decoded.
    m_pool.start([e, path, back] {
        std::optional<ThumbPicture> r = loadThumbPicture(path, loaderFor(path.shown()), back);
        {
            std::lock_guard<std::mutex> lock(e->mutex);
            if (r)
                e->result = std::move(*r);
            // Set even when loading fails, or picture() would wait forever.
            e->ready = true;
        }
        e->cond.notify_all();
    });
    return e;
}

void ViewerDecoder::keep(const QList<plat::pic::NativePath> &paths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::set<QByteArray> wanted;
    for (const plat::pic::NativePath &p : paths)
        wanted.insert(p.bytes);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!wanted.count(it->first))
            it = m_entries.erase(it);
        else
            ++it;
    }
    for (const plat::pic::NativePath &p : paths)
        if (!m_entries.count(p.bytes))
            m_entries[p.bytes] = start(p);
}

ThumbPicture ViewerDecoder::picture(const plat::pic::NativePath &path)
{
    std::shared_ptr<DecodeJob> e;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(path.bytes);
        if (it == m_entries.end())
            it = m_entries.emplace(path.bytes, start(path)).first;
        e = it->second;
    }
    // The map's lock is released by now, so a slow decode does not hold up keep().
    std::unique_lock<std::mutex> lock(e->mutex);
    e->cond.wait(lock, [&] { return e->ready; });
    return e->result;
}

int ViewerDecoder::kept() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_entries.size());
}

} // namespace pictavo
