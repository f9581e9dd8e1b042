// SPDX-License-Identifier: MIT
// Failures that end the handler in progress and reach the user as one message.
#pragma once

#include <stdexcept>
#include <string>

namespace korvelan {

// Base of every failure the program reports; what() is the exact text shown.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Division by zero, invalid operation or overflow in world arithmetic.
class ArithmeticFault : public Failure {
public:
    using Failure::Failure;
};

// A text that is not a number ("'%s' is not a valid floating point value").
class ConversionError : public Failure {
public:
    using Failure::Failure;
};

inline constexpr const char* kDivisionByZeroText = "Floating point division by zero";
inline constexpr const char* kInvalidOperationText = "Invalid floating point operation";
inline constexpr const char* kOverflowText = "Floating point overflow";

}  // namespace korvelan
