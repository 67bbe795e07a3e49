#pragma once
// Permissions that bind a test even when it runs as root.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing {

// While it lives, this thread keeps to the permissions of files and folders even when the
// tests run as root: the rights that pass over them are lowered from the
// thread's effective set (they stay permitted and come back at the end).
class KeepToFileRights {
public:
    KeepToFileRights()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &=
            ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH) | CAP_TO_MASK(CAP_FOWNER));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~KeepToFileRights()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    KeepToFileRights(const KeepToFileRights &) = delete;
    KeepToFileRights &operator=(const KeepToFileRights &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

} // namespace testing
