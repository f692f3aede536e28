#pragma once
// The limits the platform layer puts on what its files can make it do. Each
// is generous for real work and stated in the message of the failure it
// causes.

namespace qv {

// Levels of keys below a hive (the Windows registry allows as many). A
// deeper key in a store file is left out as unreadable; opening one raises.
inline constexpr int RegistryMaxKeyDepth = 512;

// A lock on the registry file older than this counts as stale even when its
// owner cannot be checked (another machine sharing the folder).
inline constexpr int RegistryStaleLockMs = 30000;
// How long a write waits for another writer: longer than the stale age, so a
// lock left behind is always taken over before the wait gives up.
inline constexpr int RegistryLockWaitMs = 45000;

} // namespace qv
