#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Receives the outcome of one DataTransfer. Not deleted through this type.
class DataTransferDelegate {
public:
    virtual void onTransferSuccess(const std::vector<std::uint8_t>& bytes) = 0;
    virtual void onTransferFailed(const std::string& message) = 0;

protected:
    ~DataTransferDelegate() = default;
};
