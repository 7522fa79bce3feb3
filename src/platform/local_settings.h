#pragma once

#include <optional>
#include <string>

namespace vortello {

// The device's key/value store of local settings.
//
// Who calls, and on which thread: the game's components, on the main thread only (the composition root
// also at start and at quit). Reads and changes act on values held in memory and never touch the disk.
//
// When values are durable: a change (set or delete) marks the store dirty; the store writes the
// changes on a worker of its own, gathered into one write within a second of the first one not yet
// written, and a write in flight never blocks a change, a read, Save or SaveNow. A change is durable
// once that write has finished: a crash, power cut or kill loses at most the last second of changes,
// never the ones written before and never the file. The composition root calls SaveNow when the
// desktop window loses focus and Flush at quit (the simulator: at the end of every run).
class LocalSettings {
public:
    virtual ~LocalSettings() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Asks for the values set so far to be kept, in the next coalesced write; never waits for it.
    // Returns false when they are known not to be kept: the store cannot be written this run (see
    // PersistenceProblem) or its last write failed (the next write tries again with every change).
    virtual bool Save() = 0;
    // Starts the write of every change so far at once, without waiting for it.
    virtual void SaveNow() = 0;
    // Waits until every change so far is durable; false when the write failed. At quit, at the end of a
    // simulator run and in tests only, never in a frame.
    virtual bool Flush() = 0;
    // Why nothing set in this run will outlast it (the store could not be read and so is never
    // written), in a sentence naming the place and the cause; nullopt while values are being kept. A
    // single write that fails is told by Save's result instead.
    virtual std::optional<std::string> PersistenceProblem() const = 0;
};

}  // namespace vortello
