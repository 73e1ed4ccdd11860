/*
 * Counts living mutexes in an atomic, so threads may make and destroy them at once, and provides
 * the heap factories.
 */
#include "support/mutex_abstr.h"

namespace vorlan {

std::atomic<long> MutexAbstr::live_{0};

MutexAbstr::MutexAbstr() { ++live_; }

MutexAbstr::~MutexAbstr() { --live_; }

MutexAbstr* MutexAbstr::make() { return new MutexAbstr(); }

long MutexAbstr::liveCount() { return live_.load(); }

LockAbstr* LockAbstr::make(MutexAbstr& mutex) { return new LockAbstr(mutex); }

}  // namespace vorlan
