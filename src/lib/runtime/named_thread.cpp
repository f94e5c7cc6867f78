/*
 * Starts pthreads that carry a run-time record of id and full name, and names threads that already
 * exist. spawn_named_thread hands a heap StartBlock to thread_start, which takes ownership of it.
 * thread_start installs the record in the thread-local slot, sets the OS name, runs the routine
 * with fatal stops caught and reported, then drops the block and the record. Ids come from one
 * process-wide counter starting at 1, so id 0 reads as a thread with no record.
 */
#include "runtime/named_thread.hpp"

#include <atomic>
#include <exception>

#include "runtime/fatal_report.hpp"
#include "runtime/stack_overflow.hpp"

namespace lorvan {

namespace {

std::atomic<std::uint64_t> next_thread_id{1};
// Shared with any ThreadHandle for the same thread, so the record lives until both sides have
// released it.
thread_local std::shared_ptr<const ThreadRecord> current_record;

void adopt_record(std::shared_ptr<const ThreadRecord> record) {
    current_record = std::move(record);
    ::pthread_setname_np(::pthread_self(), os_thread_name(current_record->name).c_str());
    set_signal_thread_name(current_record->name);
}

struct StartBlock {
    std::shared_ptr<const ThreadRecord> record;
    std::function<void()> routine;
};

void run_guarded(const std::function<void()>& routine) {
    try {
        routine();
    } catch (const FatalError& error) {
        report_fatal_error(error);
    } catch (const std::exception& error) {
        report_fatal_error(FatalError(error.what(), std::source_location::current()));
    }
}

void* thread_start(void* raw) {
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
    AlternateSignalStack signal_stack;
    adopt_record(std::move(block->record));
    run_guarded(block->routine);
    // The routine, with anything it captured, is destroyed while the thread still has its record
    // and name.
    block.reset();
    current_record.reset();
    return nullptr;
}

}  // namespace

ThreadHandle::ThreadHandle(pthread_t native, std::shared_ptr<const ThreadRecord> record)
    : native_(native), record_(std::move(record)) {}

ThreadHandle::ThreadHandle(ThreadHandle&& other) noexcept
    : native_(other.native_), record_(std::move(other.record_)), joinable_(other.joinable_) {
    // Clearing the flag keeps the moved-from handle from detaching the thread when it is
    // destroyed.
    other.joinable_ = false;
}

ThreadHandle::~ThreadHandle() {
    if (joinable_) ::pthread_detach(native_);
}

std::string os_thread_name(std::string_view name) {
    if (name.size() <= os_thread_name_limit) return std::string(name);
    std::size_t cut = os_thread_name_limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return std::string(name.substr(0, cut));
}

std::expected<ThreadHandle, OsError> spawn_named_thread(std::string name, std::size_t stack_size,
                                                        std::function<void()> routine) {
    auto record = std::make_shared<ThreadRecord>(ThreadRecord{next_thread_id++, std::move(name)});
    pthread_attr_t attributes;
    if (int code = ::pthread_attr_init(&attributes); code != 0) return std::unexpected(OsError{code});
    // The size is a reservation: the kernel commits pages only as the stack grows into them.
    if (int code = ::pthread_attr_setstacksize(&attributes, stack_size); code != 0) {
        ::pthread_attr_destroy(&attributes);
        return std::unexpected(OsError{code});
    }
    auto block = std::make_unique<StartBlock>(StartBlock{record, std::move(routine)});
    pthread_t native;
    const int code = ::pthread_create(&native, &attributes, thread_start, block.get());
    ::pthread_attr_destroy(&attributes);
    if (code != 0) return std::unexpected(OsError{code});
    // The new thread owns the block only once pthread_create has succeeded; on failure the
    // unique_ptr frees it.
    block.release();
    return ThreadHandle(native, std::move(record));
}

void join_thread(ThreadHandle&& handle) {
    if (!handle.joinable_) return;
    // The flag is cleared before the join, so the handle's destructor will not detach the thread
    // afterwards.
    handle.joinable_ = false;
    ::pthread_join(handle.native_, nullptr);
}

void name_current_thread(std::string name) {
    adopt_record(std::make_shared<ThreadRecord>(ThreadRecord{next_thread_id++, std::move(name)}));
}

std::string_view current_thread_name() {
    if (!current_record || current_record->name.empty()) return "<unnamed>";
    return current_record->name;
}

std::uint64_t current_thread_id() {
    return current_record ? current_record->id : 0;
}

}  // namespace lorvan
