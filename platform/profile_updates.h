// The settings updates a thread has open, for either backend: between
// BeginProfileUpdate and EndProfileUpdate the writes of one operation to one
// file are gathered here, then stored together by the backend.
#ifndef VARNELOX_PLATFORM_PROFILE_UPDATES_H
#define VARNELOX_PLATFORM_PROFILE_UPDATES_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/thread_owned.h"

namespace varnelox::platform {

// One write as the caller made it: a value set (key and value), a key
// deleted (no value) or a section deleted (no key).
struct GatheredWrite {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;

    static GatheredWrite Of(const char* lpszSection, const char* lpszKey, const char* lpszValue) {
        GatheredWrite write{lpszSection, std::nullopt, std::nullopt};
        if (lpszKey != nullptr) {
            write.key = lpszKey;
            if (lpszValue != nullptr) write.value = lpszValue;
        }
        return write;
    }
    bool Deletes() const { return !value; }
    const char* Key() const { return key ? key->c_str() : nullptr; }
    const char* Value() const { return value ? value->c_str() : nullptr; }
};

struct ProfileUpdate {
    std::string file;  // as the backend names it
    int nDepth = 1;    // updates of the file opened inside this one, plus one
    bool failed = false;
    std::vector<GatheredWrite> writes;
};

// SameFile tells whether two file names name one file, as the backend
// matches them.
template <bool (*SameFile)(std::string_view, std::string_view)>
class ProfileUpdates {
  public:
    // The calling thread's open update of the file, or null.
    static ProfileUpdate* Find(std::string_view file) {
        std::vector<ProfileUpdate>* updates = ThreadOwned<Updates>::IfAny();
        if (updates == nullptr) return nullptr;
        for (ProfileUpdate& update : *updates)
            if (SameFile(update.file, file)) return &update;
        return nullptr;
    }

    // Opens an update of the file, or nests one in the thread's open one.
    static int16_t Begin(const std::string& file) {
        if (ProfileUpdate* update = Find(file)) {
            ++update->nDepth;
            return 1;
        }
        ThreadOwned<Updates>::Get().push_back(ProfileUpdate{file, 1, false, {}});
        ++t_nOpen;
        return 1;
    }

    // Gathers the write into the thread's open update of the file; false when
    // there is none. A write that cannot be stored fails the whole update.
    static bool Gather(std::string_view file, GatheredWrite write, bool bStorable) {
        ProfileUpdate* update = Find(file);
        if (update == nullptr) return false;
        if (bStorable)
            update->writes.push_back(std::move(write));
        else
            update->failed = true;
        return true;
    }

    // Ends the thread's update of the file. The outermost end hands the
    // gathered writes to store, unless a write failed or an end dropped them;
    // a nested end only says whether the update is still whole.
    static int16_t End(std::string_view file, int16_t bStore,
                       const std::function<bool(const ProfileUpdate&)>& store) {
        ProfileUpdate* update = Find(file);
        if (update == nullptr) return 0;
        if (bStore == 0) update->failed = true;
        if (--update->nDepth > 0) return update->failed ? 0 : 1;
        const ProfileUpdate finished = std::move(*update);
        Updates& updates = ThreadOwned<Updates>::Get();
        updates.erase(updates.begin() + (update - updates.data()));
        --t_nOpen;
        ThreadOwned<Updates>::ReleaseIfEmpty();
        if (finished.failed) return 0;
        return store(finished) ? 1 : 0;
    }

    // Drops the calling thread's open updates: at the start of a call, any
    // still open were left by a call that failed half way (memory ran out),
    // and must not take in this call's writes.
    static void DropAll() {
        if (t_nOpen == 0) return;  // the usual case, without a look at the map
        t_nOpen = 0;
        if (ThreadOwned<Updates>::IfAny() == nullptr) return;
        ThreadOwned<Updates>::Get().clear();
        ThreadOwned<Updates>::ReleaseIfEmpty();
    }

    // Around the host's fork (see ThreadOwned).
    static void PrepareFork() { ThreadOwned<Updates>::PrepareFork(); }
    static void ParentAfterFork() { ThreadOwned<Updates>::ParentAfterFork(); }
    static void ChildAfterFork() { ThreadOwned<Updates>::ChildAfterFork(); }

  private:
    using Updates = std::vector<ProfileUpdate>;

    // How many updates the calling thread has open (a trivially destructible
    // thread_local: see thread_owned.h).
    static inline thread_local int t_nOpen = 0;
};

}  // namespace varnelox::platform

#endif  // VARNELOX_PLATFORM_PROFILE_UPDATES_H
