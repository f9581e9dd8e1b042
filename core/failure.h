// SPDX-License-Identifier: MIT
// Failures that end the handler in progress and reach the user as one message:
// the exception types and their texts. core/fault_flags.h finds the arithmetic ones.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace korvelan {

// Base of every failure the program reports; what() is the exact text shown.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // What the failure refers to (a file name, a pass), shown beside the text
    // so that the text itself stays as it is; empty when nobody said.
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }

private:
    std::string subject_;
};

// Division by zero, invalid operation or overflow in world arithmetic.
class ArithmeticFault : public Failure {
public:
    using Failure::Failure;

    // The fault came from the term of two gravons at one point: their slots,
    // lower first; 0 when it did not.
    int firstSlot() const { return firstSlot_; }
    int secondSlot() const { return secondSlot_; }
    void setSlotsAtOnePoint(int a, int b) {
        firstSlot_ = a < b ? a : b;
        secondSlot_ = a < b ? b : a;
    }

private:
    int firstSlot_ = 0;
    int secondSlot_ = 0;
};

// " (slots 1 and 2 at the same position)" when a pair at one point caused
// the fault, else "".
inline std::string FaultPairText(const ArithmeticFault& fault) {
    if (fault.firstSlot() == 0) return {};
    return " (slots " + std::to_string(fault.firstSlot()) + " and " +
           std::to_string(fault.secondSlot()) + " at the same position)";
}

// Where a fault of a run happened: "pass 12", and the pair when there is one.
inline std::string FaultPlace(const ArithmeticFault& fault, long long pass) {
    return "pass " + std::to_string(pass) + FaultPairText(fault);
}

// A text that is not a number ("'%s' is not a valid floating point value").
class ConversionError : public Failure {
public:
    using Failure::Failure;
};

inline constexpr const char* kDivisionByZeroText = "Floating point division by zero";
inline constexpr const char* kInvalidOperationText = "Invalid floating point operation";
inline constexpr const char* kOverflowText = "Floating point overflow";

}  // namespace korvelan
