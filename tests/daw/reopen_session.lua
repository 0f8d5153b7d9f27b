-- The DAW test's second Ardour process, two rows:
--
-- "session": reopens the session the first one saved, rolls the transport,
-- has the plug-in write its state again and compares every value with what
-- was saved: the plug-in's own state (program and every parameter, as text)
-- and what the host's controls show; the saved state must hold the program
-- and the three values the first process chose.
--
-- "user preset": a new instance of the plug-in on a second track loads the
-- user preset the first process saved, from Ardour's preset list; its state
-- must then be the preset's, value for value, and the host's controls must
-- come to show the values they showed when the preset was saved.
--
-- Prints one line for each row and, when anything differs, a table of the
-- values that do; writes "<row> pass" or "<row> fail" lines to
-- WORK_DIR/result.
local daw = dofile(arg[1] .. "/daw_common.lua")
local run = daw.arguments(arg)
local case = run.case
local bundle = run.product .. "." .. run.format:lower()
local results = {}

local function verdict(comparison)
    return comparison.differing == 0 and string.format("all %d values match", #comparison.rows)
        or string.format("%d of %d values differ", comparison.differing, #comparison.rows)
end

daw.startEngine()
assert(load_session(run.sessionDir, daw.sessionName), "Ardour could not open the saved session")
daw.checkSession()

-- The session, reopened.
local processor = daw.insert()
daw.process(8)
daw.roll()
local hostValues = daw.hostValues(processor)
local saved = daw.savedPluginState(run.sessionDir, daw.sessionName, daw.processorId(processor), run.format)
local reopened = daw.currentPluginState(processor, run, "reopened")
local savedHost = dofile(run.hostRecord)

local session = daw.comparison()
local missing = daw.missingChanges(saved, case)
session.add("saved state holds the program and the changes", "yes", #missing == 0 and "yes" or table.concat(missing, ", "),
    #missing == 0)
session.states(saved, reopened, "plug-in state: ")

-- Ardour's LV2 controls are compared only if they showed the plug-in's own
-- values at the save.
local compareHost = true
if run.format == "LV2" then
    local shows, why = daw.hostShowsState(savedHost, saved)
    if not shows then
        compareHost = false
        print("Ardour's LV2 controls did not show the plug-in's values at the save (" .. why
            .. "): they are not compared")
    end
end
if compareHost then session.hostControls(savedHost, hostValues) end

print(string.format("%s | session | program %d \"%s\" and at once %d changes | before save: %s | after reopen: %s | %s",
    bundle, case.program.index, case.program.label, #case.changes, daw.summary(saved, case),
    daw.summary(reopened, case), verdict(session)))
session.printDifferences("saved", "reopened")
if session.differing > 0 and run.format == "VST3" then
    print("(Ardour's VST3 controls show normalised 0..1 values; the plug-in's state holds the parameters' own units)")
end
results[#results + 1] = "session " .. (session.differing == 0 and "pass" or "fail")

-- The user preset, loaded into a new instance on a track of its own.
local tracks = Session:new_audio_track(2, 2, nil, 1, "Preset", ARDOUR.PresentationInfo.max_order,
    ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "Ardour could not add a second track")
local fresh = ARDOUR.LuaAPI.new_plugin(Session, daw.pluginId(run.product, run.format),
    ARDOUR.PluginType[run.format], "")
assert(not fresh:isnil(), "Ardour could not instantiate the plug-in a second time")
assert(tracks:front():add_processor_by_index(fresh, 0, nil, true) == 0, "Ardour could not insert the second plug-in")
daw.process(8)

local plugin = fresh:to_insert():plugin(0)
local userPreset = plugin:preset_by_label(daw.userPresetName)
assert(userPreset and userPreset.valid,
    "Ardour's preset list has no user preset \"" .. daw.userPresetName .. "\" (saved by the first process)")
local inPreset = daw.userPresetState(userPreset, run.format)
local before = daw.currentPluginState(fresh, run, "new-instance")
local apart = daw.comparison()
apart.states(before, inPreset, "")
assert(apart.differing > 0, "the user preset holds what a new instance holds: loading it would show nothing")

assert(plugin:load_preset(userPreset), "Ardour could not load the user preset \"" .. daw.userPresetName .. "\"")
daw.process(8)
local loaded = daw.currentPluginState(fresh, run, "preset-loaded")

local preset = daw.comparison()
preset.states(inPreset, loaded, "plug-in state: ")
if compareHost then
    -- The host hears of the values from the plug-in, not always before
    -- load_preset returns: wait until its controls show them, for a few
    -- seconds at the most.
    local freshValues
    daw.waitFor(1000, function ()
        freshValues = daw.hostValues(fresh)
        return daw.sameHostValues(savedHost, freshValues)
    end)
    preset.hostControls(savedHost, freshValues)
end
print(string.format("%s | user preset | \"%s\" saved in the first session, loaded into a new instance "
    .. "(%d values apart from its own) | %s | %s", bundle, daw.userPresetName, apart.differing,
    daw.summary(loaded, case), verdict(preset)))
preset.printDifferences("in the preset", "loaded")
results[#results + 1] = "user-preset " .. (preset.differing == 0 and "pass" or "fail")

local result = assert(io.open(run.work .. "/result", "w"))
result:write(table.concat(results, "\n") .. "\n")
result:close()

close_session()
