#pragma once
// Decoding a folder's thumbnails ahead of the grid on a pool of worker
// threads (one per core). The grid still places its cells one after another in
// file order; it asks here whether the next file's thumbnail is ready and
// takes it. Only the reduced thumbnails are kept, so memory stays bounded by
// the thumbnails whatever the size of the photos.

#include "pictavo/thumbload.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <QList>
#include <QThreadPool>
#include <vector>

namespace pictavo {

class ThumbBuild {
public:
    // Starts decoding files[0..], each reduced by fit and set on back.
    ThumbBuild(const QList<plat::pic::NativePath> &files, const QColor &back, ThumbFit fit, int threads = 0);
    // Stops the workers: files not started are dropped, running ones finish.
    ~ThumbBuild();
    ThumbBuild(const ThumbBuild &) = delete;
    ThumbBuild &operator=(const ThumbBuild &) = delete;

    int count() const { return int(m_slots.size()); }
    bool isReady(int index) const;
    // Waits until file index is decoded, at most ms milliseconds.
    bool waitReady(int index, int ms) const;
    // The result of file index once ready (taken out: a second call gives nothing).
    std::optional<ThumbPicture> take(int index);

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
    QThreadPool m_pool;
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<Slot> m_slots;
};

} // namespace pictavo
