-- What a musician does to each plug-in in the DAW test: the factory program
-- chosen from Ardour's preset list (its index in the plug-in's program list
-- and the label Ardour shows), then one continuous, one on/off and one choice
-- or stepped value changed through Ardour's controls. Each change names the
-- parameter's id in the plug-in's state, the label Ardour shows, the value in
-- the parameter's own units and its range; every value differs from what the
-- program sets.
return {
    ["Tamsel FX"] = {
        program = { index = 2, label = "Gentle Caress" },
        changes = {
            { id = "mix", label = "Wet/Dry", value = 0.45, min = 0, max = 1 },
            { id = "scream", label = "Scream", value = 1, min = 0, max = 1 },
            { id = "shape", label = "Shape", value = 2, min = 0, max = 4 },
        },
    },
    ["Vorsk FX"] = {
        program = { index = 2, label = "Zelp Fiction" },
        changes = {
            { id = "mix", label = "Wet/Dry", value = 0.45, min = 0, max = 1 },
            { id = "scream", label = "Scream / Saturation", value = 1, min = 0, max = 1 },
            { id = "pulse", label = "Pulse", value = 0.75, min = 0, max = 1 },
        },
    },
    ["Gurrow FX"] = {
        program = { index = 2, label = "Ghost Flute" },
        changes = {
            { id = "mix", label = "Wet/Dry Mix", value = 0.45, min = 0, max = 1 },
            { id = "scream", label = "Scream", value = 1, min = 0, max = 1 },
            { id = "pressurebtn", label = "Pressure / Druck", value = 1, min = 0, max = 1 },
        },
    },
    ["Marvane Chain"] = {
        program = { index = 2, label = "Plum in a Bottle" },
        changes = {
            { id = "t_mix", label = "Tamsel Wet/Dry", value = 0.45, min = 0, max = 1 },
            { id = "v_bypass", label = "Vorsk Bypass", value = 1, min = 0, max = 1 },
            { id = "order", label = "Order", value = 4, min = 0, max = 5 },
        },
    },
}
