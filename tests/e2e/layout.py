# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The game's windows as the program itself describes them (`zandrel_show_window --layout`, built beside the game):
each window's title and client size, and each control's place, so that no test copies a title or a place."""

import json
import os
import subprocess


class Layout:
    _loaded = {}

    @classmethod
    def of(cls, program):
        """The layout told by the zandrel_show_window beside the program (read once)."""
        tool = os.path.join(os.path.dirname(os.path.abspath(program)), "zandrel_show_window")
        if tool not in cls._loaded:
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            out = subprocess.run([tool, "--layout"], env=env, capture_output=True, text=True, check=True).stdout
            cls._loaded[tool] = cls(json.loads(out))
        return cls._loaded[tool]

    def __init__(self, data):
        self.twips_per_pixel = data["twipsPerPixel"]
        self.forms = data["windows"]
        self.by_title = {form["caption"]: form for form in self.forms.values()}
        self.box = data["boxTitle"]
        # What each window is to a player, as the program names them.
        roles = data["roles"]
        self.arena = self.title(roles["arena"])
        self.options = self.title(roles["options"])
        self.practice = self.title(roles["practice"])
        self.story = self.title(roles["story"])
        # The winner's window: Torvak's, then Melzin's.
        self.victories = tuple(self.title(name) for name in roles["victories"])

    def title(self, form):
        return self.forms[form]["caption"]

    def size(self, title):
        """The window's client size in pixels."""
        width, height = self.by_title[title]["size"]
        return round(width / self.twips_per_pixel), round(height / self.twips_per_pixel)

    def twips(self, title, control):
        """The control's place in the window's client area in twips: left, top, width, height."""
        return tuple(int(v) for v in self.by_title[title]["controls"][control]["rect"])

    def rect(self, title, control):
        """The control's place in pixels: left, top, right, bottom (the right and bottom edges outside)."""
        left, top, width, height = self.twips(title, control)
        t = self.twips_per_pixel
        return left // t, top // t, (left + width) // t, (top + height) // t

    def point(self, title, control):
        """The middle of the control, where a person clicks it, in pixels of the window's client area."""
        left, top, width, height = self.twips(title, control)
        return (left + width // 2) // self.twips_per_pixel, (top + height // 2) // self.twips_per_pixel

    def pixels(self, twips):
        return twips / self.twips_per_pixel
