// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture on its way from a file: what LoadPicture gives and what an image control takes.
#pragma once

#include "Picture.h"

#include <functional>
#include <memory>

namespace runtime {

// The picture shows in the control that took the load when the loader delivers it, unless a later picture has taken
// its place in that control or the control is gone: only the control holds the load, the loader's delivery does not.
class PictureLoad
{
public:
    using Delivery = std::function<void(const Picture &)>;

    struct State
    {
        bool ready = false;
        Picture picture;
        // Set by the control that took the load; runs once, on delivery.
        Delivery whenReady;
    };

    PictureLoad() : m_state(std::make_shared<State>()) {}

    const std::shared_ptr<State> &state() const { return m_state; }

    // What the loader calls with the picture: nothing happens when nobody holds the load any more.
    Delivery delivery() const
    {
        return [weak = std::weak_ptr<State>(m_state)](const Picture &picture) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || state->ready)
                return;
            state->ready = true;
            state->picture = picture;
            if (Delivery whenReady = std::exchange(state->whenReady, nullptr))
                whenReady(state->picture);
        };
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace runtime
