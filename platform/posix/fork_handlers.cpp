// The library's part in the host's fork. Registered once, when the library is
// loaded (pthread_atfork starts nothing; the system drops the handlers when
// the library is unloaded). Before the fork every mutex of the library is
// taken, in one order, so that none is held half-way by a thread that the
// child will not have; the parent gives them back; the child makes them anew
// and drops what belongs to the parent's other threads, and closes every lock
// file, so that it holds no settings lock of the parent's.
#include <pthread.h>

#include "platform/language_modules.h"
#include "platform/module_lock.h"
#include "platform/posix/host_dialog.h"
#include "platform/posix/profile.h"
#include "platform/posix/settings_lock.h"
#include "platform/posix/settings_watch.h"

namespace varnelox::posix {

namespace {

void Prepare() noexcept {
    platform::TheModuleLock().PrepareFork();
    PrepareForkOfSettingsLocks();
    PrepareForkOfProfileService();
    PrepareForkOfSettingsWatch();
    PrepareForkOfDialogItems();
    platform::PrepareForkOfLanguageModules();
}

void Parent() noexcept {
    platform::ParentAfterForkOfLanguageModules();
    ParentAfterForkOfDialogItems();
    ParentAfterForkOfSettingsWatch();
    ParentAfterForkOfProfileService();
    ParentAfterForkOfSettingsLocks();
    platform::TheModuleLock().ParentAfterFork();
}

void Child() noexcept {
    platform::ChildAfterForkOfLanguageModules();
    ChildAfterForkOfDialogItems();
    ChildAfterForkOfSettingsWatch();
    ChildAfterForkOfProfileService();
    ChildAfterForkOfSettingsLocks();
    platform::TheModuleLock().ChildAfterFork();
}

__attribute__((constructor)) void RegisterForkHandlers() noexcept {
    pthread_atfork(&Prepare, &Parent, &Child);
}

}  // namespace

}  // namespace varnelox::posix
