/*
 * Decodes a list of files on a thread pool while a shared budget limits the pixels in work. Each
 * worker plans its file, waits for the planned pixels, loads the picture, gives the pixels back
 * and marks its slot ready, from which take() hands it out. A slot becomes ready after a failed or
 * cancelled load too, so waiters are not left hanging.
 */
#include "pictavo/thumbbuild.h"

#include <chrono>
#include <QRunnable>
#include <QThread>

namespace pictavo {

// Strict ticket order keeps large pictures from starving: with 60 of 100 in use, a request for 70
// waits and a later one for 30 waits behind it. Callers must release the returned charge, not what
// they asked for.
qint64 PixelBudget::acquire(qint64 pixels)
{
    const qint64 charge = std::clamp<qint64>(pixels, 0, m_budget);
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 ticket = m_nextTicket++;
    m_cond.wait(lock, [&] { return m_cancelled || (ticket == m_serving && m_inUse + charge <= m_budget); });
    if (m_cancelled)
        return -1;
    m_inUse += charge;
    m_peak = std::max(m_peak, m_inUse);
    ++m_serving;
    lock.unlock();
    // Wakes all, since the holder of the next ticket may be any of the waiters.
    m_cond.notify_all();
    return charge;
}

void PixelBudget::release(qint64 charged)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inUse -= charged;
    }
    m_cond.notify_all();
}

void PixelBudget::cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_cond.notify_all();
}

qint64 PixelBudget::peak() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peak;
}

std::function<void(const ThumbBuild *, int)> ThumbBuild::beforeDecoding;

ThumbBuild::ThumbBuild(const QList<plat::pic::NativePath> &files, const QColor &back, ThumbFit fit, int threads,
                       qint64 pixelBudget)
    : m_files(files), m_back(back), m_fit(std::move(fit)), m_budget(pixelBudget), m_slots(size_t(files.size()))
{
    m_pool.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
    // Started in file order: the pool runs them first come, first served, so
    // the files the grid places next are decoded first.
    for (int i = 0; i < files.size(); ++i)
        m_pool.start([this, i] { run(i); });
}

ThumbBuild::~ThumbBuild()
{
    // The budget must be cancelled before waitForDone, or workers waiting for pixels could hold it
    // up. The wait ends before the members the workers use are destroyed.
    m_cancelled = true;
    m_budget.cancel();
    m_pool.clear();
    m_pool.waitForDone();
}

std::optional<ThumbPicture> ThumbBuild::loadOne(const plat::pic::NativePath &path, const QColor &back,
                                                const ThumbFit &fit)
{
    return loadThumbPicture(path, loaderFor(path.shown()), back, fit);
}

void ThumbBuild::run(int index)
{
    std::optional<ThumbPicture> result;
    if (beforeDecoding)
        beforeDecoding(this, index);
    if (!m_cancelled) {
        const plat::pic::NativePath &path = m_files.at(index);
        const ThumbLoader loader = loaderFor(path.shown());
        const ThumbPlan plan = planThumb(path, loader, m_fit);
        qint64 charged = m_budget.acquire(plan.pixels);
        if (charged >= 0) {
            // A reduced reading that fails hands over to the whole picture:
            // its charge is given back and the whole one waited for (holding
            // the first while waiting could keep two workers waiting on each
            // other).
            result = loadThumbPicture(path, loader, m_back, m_fit, plan, [&] {
                m_budget.release(charged);
                charged = m_budget.acquire(plan.wholePixels);
                return charged >= 0;
            });
            // After a cancelled second acquire charged is -1 and the first charge is already back,
            // so nothing may be released again.
            if (charged >= 0)
                m_budget.release(charged);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Slot &s = m_slots[size_t(index)];
        s.result = std::move(result);
        s.ready = true;
    }
    m_cond.notify_all();
}

bool ThumbBuild::isReady(int index) const
{
    if (index < 0 || index >= count())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slots[size_t(index)].ready;
}

bool ThumbBuild::waitReady(int index, int ms) const
{
    if (index < 0 || index >= count())
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_slots[size_t(index)].ready; });
}

std::optional<ThumbPicture> ThumbBuild::take(int index)
{
    if (index < 0 || index >= count())
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot &s = m_slots[size_t(index)];
    if (!s.ready)
        return std::nullopt;
    std::optional<ThumbPicture> r = std::move(s.result);
    // A moved-from optional still counts as filled; the reset makes a second call return nothing,
    // although the slot stays ready.
    s.result.reset();
    return r;
}

} // namespace pictavo
