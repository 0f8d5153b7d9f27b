-- What a musician does to each plug-in in the DAW test, worked out from the
-- plug-in's own parameter table and programs (marvane_daw_table writes them
-- for the deliverable under test): factory program 2 chosen from Ardour's
-- preset list, then three values changed through Ardour's controls, one of
-- each role below. Each role takes the first parameter of the table, in the
-- order of its kinds, that is not the plug-in's own bypass nor taken by an
-- earlier role, and a value for it that differs from what program 2 sets.
--
-- An effect whose table has no parameter for a role gets no case and the
-- test fails saying so: write its case by hand in byHand below, keyed by the
-- plug-in's name, as
--   ["Quark FX"] = {
--       program = 2,
--       changes = { { id = "mix", value = 0.45 }, { id = "kick", value = 1 }, { id = "mode", value = 3 } },
--   },
-- (ids and plain values of its own table; the values must differ from the
-- program's).

local cases = {}

cases.file = "tests/daw/cases.lua"

-- The factory program every case chooses (its index in the program list).
cases.program = 2

-- Cases written by hand, for effects whose tables give no generic one.
cases.byHand = {}

-- Where a value of each kind may go: "whole" for the whole numbers of the
-- range (a choice, or the named positions of a shape), "ends" for off and
-- on, otherwise places in the range (as parts of it).
local placesOf = {
    Linear = { 0.45, 0.75, 0.2 },
    FilterBlend = { 0.45, 0.75, 0.2 },
    Pulse = { 0.75, 0.45, 0.2 },
    Shape = "whole",
    Choice = "whole",
    Toggle = "ends",
}

-- The three roles, each with the kinds it takes in order of preference.
-- Only kinds whose controls run linearly over the plain range are here: the
-- test sets Ardour's controls at the same place in their own range.
cases.roles = {
    { what = "a continuous value", kinds = { "Linear" } },
    { what = "an on/off switch", kinds = { "Toggle" } },
    { what = "a choice or stepped value", kinds = { "Choice", "Shape", "Pulse", "FilterBlend", "Toggle" } },
}

-- A value of the parameter that differs from the given one (what the
-- program sets) by a tenth of the range at least, or nil.
local function valueApartFrom(parameter, taken)
    local places = placesOf[parameter.kind]
    local span = parameter.max - parameter.min
    if not places or span <= 0 then return nil end
    local candidates = {}
    if places == "ends" then
        candidates = { parameter.max, parameter.min }
    elseif places == "whole" then
        for v = math.ceil(parameter.min), math.floor(parameter.max) do candidates[#candidates + 1] = v end
        -- From the middle of the range outwards, so that a choice lands
        -- away from both ends.
        local middle = parameter.min + span / 2
        table.sort(candidates, function (a, b)
            local da, db = math.abs(a - middle), math.abs(b - middle)
            if da ~= db then return da < db end
            return a > b
        end)
    else
        for _, part in ipairs(places) do candidates[#candidates + 1] = parameter.min + part * span end
    end
    for _, v in ipairs(candidates) do
        if math.abs(v - taken) >= 0.1 * span then return v end
    end
    return nil
end

local function programOf(effect, index)
    for _, program in ipairs(effect.programs) do
        if program.index == index then return program end
    end
    return nil
end

local function parameterOf(effect, id)
    for _, parameter in ipairs(effect.parameters) do
        if parameter.id == id then return parameter end
    end
    return nil
end

local function change(parameter, value)
    return { id = parameter.id, label = parameter.name, kind = parameter.kind, value = value,
             min = parameter.min, max = parameter.max }
end

local function fail(effect, text)
    error(string.format("no DAW test case for %s: %s; write one by hand in %s (byHand)", effect.product, text,
        cases.file), 0)
end

-- The case for an effect, from its table (as marvane_daw_table writes it):
-- { program = { index, label }, changes = { { id, label, kind, value, min,
-- max }, ... } }.
function cases.of(effect)
    local hand = cases.byHand[effect.product]
    local index = hand and hand.program or cases.program
    local program = programOf(effect, index)
    if not program then
        fail(effect, string.format("it has %d programs, none with index %d", #effect.programs, index))
    end
    local case = { program = { index = index, label = program.name }, changes = {} }

    if hand then
        for _, c in ipairs(hand.changes) do
            local parameter = parameterOf(effect, c.id) or fail(effect, "its table has no parameter \"" .. c.id .. "\"")
            case.changes[#case.changes + 1] = change(parameter, c.value)
        end
        return case
    end

    local taken = {}
    for _, role in ipairs(cases.roles) do
        local chosen
        for _, kind in ipairs(role.kinds) do
            for _, parameter in ipairs(effect.parameters) do
                if parameter.kind == kind and parameter.id ~= "bypass" and not taken[parameter.id] then
                    local value = valueApartFrom(parameter, program.values[parameter.id])
                    if value then chosen = change(parameter, value); break end
                end
            end
            if chosen then break end
        end
        if not chosen then
            fail(effect, string.format("its table has no parameter for %s (%s) besides its bypass that program %d "
                .. "leaves room to change", role.what, table.concat(role.kinds, ", "), index))
        end
        taken[chosen.id] = true
        case.changes[#case.changes + 1] = chosen
    end
    return case
end

return cases
