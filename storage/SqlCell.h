#pragma once

#include <memory>
#include <string>

// One value of a table. It holds four independent values; the column it belongs to decides which
// one is read or written.
class SqlCell {
public:
    SqlCell() = default;
    explicit SqlCell(std::string text) : text_(std::move(text)) {}
    explicit SqlCell(const char* text) : text_(text ? text : "") {}
    explicit SqlCell(int integer) : integer_(integer) {}
    explicit SqlCell(float real) : real_(real) {}
    explicit SqlCell(bool boolean) : boolean_(boolean) {}

    virtual std::unique_ptr<SqlCell> clone() const;
    virtual std::string toString() const;
    virtual std::string getTextValue() const { return text_; }
    virtual void setTextValue(std::string text) { text_ = std::move(text); }
    virtual int getIntegerValue() const { return integer_; }
    virtual void setIntegerValue(int value) { integer_ = value; }
    virtual bool getBooleanValue() const { return boolean_; }
    virtual void setBooleanValue(bool value) { boolean_ = value; }
    virtual float getRealValue() const { return real_; }
    virtual void setRealValue(float value) { real_ = value; }
    virtual ~SqlCell() = default;

    // A real in fixed notation with six decimals ("2.500000"), as every text of the table model
    // shows it.
    static std::string realText(float value);

private:
    std::string text_;
    int integer_ = 0;
    bool boolean_ = false;
    float real_ = 0.0f;
};
