// Tests of what a user without special rights meets (a read-only file or folder) also run as root,
// as CI does: for as long as a WithoutRootsRights lives, the process may not override file
// permissions, as any other user may not.
#pragma once
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutRootsRights {
public:
  WithoutRootsRights() {
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    syscall(SYS_capset, &header_, lowered);
  }
  ~WithoutRootsRights() { syscall(SYS_capset, &header_, saved_); }
  WithoutRootsRights(const WithoutRootsRights&) = delete;
  WithoutRootsRights& operator=(const WithoutRootsRights&) = delete;

private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};
