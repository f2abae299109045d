#pragma once

#ifdef __EMSCRIPTEN__
/// The web build's tests reach the disk through node, which has no capabilities to drop.
class WithoutFileOverride {
public:
    WithoutFileOverride() = default;
    ~WithoutFileOverride() {} // user-provided, so a guard that is only held counts as used
};
#else
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

/// While it lives, this thread obeys file permissions even as root (tests run as root in containers):
/// the capabilities that override them are dropped from the effective set and restored afterwards.
class WithoutFileOverride {
public:
    WithoutFileOverride()
    {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileOverride()
    {
        if (active_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};
#endif
