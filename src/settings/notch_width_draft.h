#pragma once

namespace mirovane {

// The working width of the notch options' width slider. Idle, it follows the stored width and
// every change of the slider is stored at once; from the press of the slider's knob until its
// release it follows the slider only, stores nothing and ignores outside changes, and the release
// stores it once. No widgets: the panel feeds it the slider's and the settings' events.
class NotchWidthDraft {
public:
    enum class State { idle, dragging };

    State state() const { return m_state; }
    bool dragging() const { return m_state == State::dragging; }
    double value() const { return m_value; }

    // The stored width, on first showing and whenever it changes; ignored during a drag.
    void stored(double width)
    {
        if (m_state == State::idle)
            m_value = width;
    }
    void pressed() { m_state = State::dragging; }
    // The slider moved; true when the new value is to be stored now.
    bool moved(double width)
    {
        m_value = width;
        return m_state == State::idle;
    }
    // The drag ended; the value is to be stored. A release without a press stores nothing.
    bool released()
    {
        const bool wasDragging = m_state == State::dragging;
        m_state = State::idle;
        return wasDragging;
    }

private:
    State m_state = State::idle;
    double m_value = 660.0;
};

} // namespace mirovane
