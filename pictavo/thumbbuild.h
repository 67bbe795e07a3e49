#pragma once
// Decoding a folder's thumbnails ahead of the grid on a pool of worker
// threads (one per core). The grid still places its cells one after another in
// file order; it asks here whether the next file's thumbnail is ready and
// takes it. Only the reduced thumbnails are kept, and the pictures in
// decoding at once are held to a budget of pixels (their own sizes, as their
// headers announce them), so memory stays bounded whatever the size of the
// photos and the number of cores.

#include "pictavo/thumbload.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <QList>
#include <QThreadPool>
#include <vector>

namespace pictavo {

// Pixels in decoding at once. Pictures take their turns in the order they
// ask; a picture larger than the whole budget is charged the whole of it, so
// it is decoded alone.
class PixelBudget {
public:
    explicit PixelBudget(qint64 budget) : m_budget(std::max<qint64>(1, budget)) {}
    // Waits for the turn and the room of pixels; the pixels charged, or -1
    // once cancelled.
    qint64 acquire(qint64 pixels);
    void release(qint64 charged);
    // Every waiting and later acquire gives -1 at once.
    void cancel();
    qint64 budget() const { return m_budget; }
    // The most pixels charged at once so far.
    qint64 peak() const;

private:
    const qint64 m_budget;
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    qint64 m_inUse = 0, m_peak = 0;
    quint64 m_nextTicket = 0, m_serving = 0;
    bool m_cancelled = false;
};

class ThumbBuild {
public:
    // The pixels in decoding at once: the largest picture the loaders take.
    static constexpr qint64 DefaultPixelBudget = plat::pic::MaxPicturePixels;

    // Starts decoding files[0..], each reduced by fit and set on back.
    ThumbBuild(const QList<plat::pic::NativePath> &files, const QColor &back, ThumbFit fit, int threads = 0,
               qint64 pixelBudget = DefaultPixelBudget);
    // Stops the workers: files not started are dropped, running ones finish.
    ~ThumbBuild();
    ThumbBuild(const ThumbBuild &) = delete;
    ThumbBuild &operator=(const ThumbBuild &) = delete;

    // Tests: runs on the worker before it decodes file index of a build (a
    // test holds a file back in it). Set only while no build runs.
    static std::function<void(const ThumbBuild *build, int index)> beforeDecoding;

    int count() const { return int(m_slots.size()); }
    bool isReady(int index) const;
    // Waits until file index is decoded, at most ms milliseconds.
    bool waitReady(int index, int ms) const;
    // The result of file index once ready (taken out: a second call gives nothing).
    std::optional<ThumbPicture> take(int index);

    // The most pixels that were in decoding at once.
    qint64 peakPixelsInDecoding() const { return m_budget.peak(); }

    // The same decoding, for one file, on the calling thread.
    static std::optional<ThumbPicture> loadOne(const plat::pic::NativePath &path, const QColor &back,
                                               const ThumbFit &fit);

private:
    struct Slot {
        bool ready = false;
        std::optional<ThumbPicture> result;
    };
    void run(int index);

    QList<plat::pic::NativePath> m_files;
    QColor m_back;
    ThumbFit m_fit;
    PixelBudget m_budget;
    QThreadPool m_pool;
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<Slot> m_slots;
};

} // namespace pictavo
