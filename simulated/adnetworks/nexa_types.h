#pragma once
// The Nexa network's value types and errors. An error's what() is its text form: the error's
// name, a colon and the network's message ("LoadFailedException: No fill.").
#include <stdexcept>
#include <string>

namespace adnetworks::nexa {

/// What the network is started with.
class InitializationOptions {
  public:
    InitializationOptions& SetGameId(std::string gameId) {
        gameId_ = std::move(gameId);
        return *this;
    }
    const std::string& gameId() const { return gameId_; }

  private:
    std::string gameId_;
};

enum class AdState { Unloaded, Loading, Loaded, Showing };

struct LoadErrorEventArgs {
    int error = 0;
    std::string message;
};

struct ShowErrorEventArgs {
    int error = 0;
    std::string message;
};

struct RewardEventArgs {
    std::string type = "reward";
    double amount = 1.0;
};

class NexaException : public std::runtime_error {
  public:
    NexaException(const std::string& name, const std::string& message)
        : std::runtime_error(name + ": " + message) {}
};

/// The services could not start.
class InitializationFailedException : public NexaException {
  public:
    explicit InitializationFailedException(const std::string& message)
        : NexaException("InitializationFailedException", message) {}
};

/// A load found no advert.
class LoadFailedException : public NexaException {
  public:
    LoadFailedException(int error, const std::string& message)
        : NexaException("LoadFailedException", message), error_(error) {}
    int error() const { return error_; }

  private:
    int error_;
};

/// A show could not put the advert on screen.
class ShowFailedException : public NexaException {
  public:
    ShowFailedException(int error, const std::string& message)
        : NexaException("ShowFailedException", message), error_(error) {}
    int error() const { return error_; }

  private:
    int error_;
};

}  // namespace adnetworks::nexa
