#pragma once

// The string table's language switch. Every on-screen text is a fixed literal of its screen, so
// neither language changes anything shown.
class StringId {
public:
    StringId() { vietnamese(); }

    void english() {}
    void vietnamese() {}
};
