/*
 * Turns each engine callback into one "name:callback" line appended to a vector the test owns, so
 * probes given the same vector show the order across objects.
 */
#pragma once
// A component that records every callback it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace testing_support {

class Probe : public engine::Component {
  public:
    explicit Probe(std::vector<std::string>* journal, std::string tag = {})
        : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    // An empty tag falls back to the object's name, read at each call.
    void Note(const char* what) {
        journal_->push_back((tag_.empty() ? gameObject().name() : tag_) + ":" + what);
    }
    // Not owned; must be non-null and outlive the probe's callbacks.
    std::vector<std::string>* journal_;
    std::string tag_;
};

}  // namespace testing_support
