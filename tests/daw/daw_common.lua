-- Shared by the two session scripts of the DAW test (they run inside Ardour's
-- headless Lua host, ardour7-lua): the engine, the plug-in on its track, the
-- values the host's controls show and the values in the plug-in's own state,
-- as Ardour saved it and as it is now.
--
-- Both scripts are called as
--   ardour7-lua SCRIPT TEST_DIR PRODUCT FORMAT WORK_DIR
-- TEST_DIR holds these scripts, PRODUCT is the plug-in's name ("Tamsel FX"),
-- FORMAT is VST3 or LV2, WORK_DIR is the test's own folder, with the
-- plug-in's own parameter table and programs in table.lua (written by
-- marvane_daw_table), from which cases.lua works out the case.

local daw = {}

-- Every line out at once: a process that is stopped at the time limit
-- keeps what it printed.
io.stdout:setvbuf("line")

daw.trackName = "FX"
daw.sessionName = "daw"
daw.sampleRate = 48000

-- The user preset the first process saves and the second loads.
daw.userPresetName = "DAW test"

function daw.arguments(arguments)
    local testDir, product, format, work = arguments[1], arguments[2], arguments[3], arguments[4]
    assert(testDir and product and format and work, "usage: SCRIPT TEST_DIR PRODUCT FORMAT WORK_DIR")
    assert(format == "VST3" or format == "LV2", "FORMAT is VST3 or LV2, not " .. format)
    -- The plug-in's own parameter table and programs (marvane_daw_table).
    local effect = dofile(work .. "/table.lua")
    assert(effect.product == product, "the parameter table in " .. work .. " is " .. tostring(effect.product)
        .. "'s, not " .. product .. "'s")
    return {
        product = product,
        format = format,
        work = work,
        sessionDir = work .. "/session",
        hostRecord = work .. "/host-controls-saved.lua",
        case = dofile(testDir .. "/cases.lua").of(effect),
    }
end

function daw.startEngine()
    local backend = AudioEngine:set_backend("None (Dummy)", "", "")
    assert(backend and not backend:isnil(), "Ardour has no \"None (Dummy)\" audio backend")
    backend:set_device_name("Sine Wave")
    backend:set_sample_rate(daw.sampleRate)
    backend:set_buffer_size(256)
    assert(AudioEngine:start(false) == 0, "Ardour's audio engine did not start")
end

function daw.checkSession()
    assert(Session, "no session")
    assert(Session:nominal_sample_rate() == daw.sampleRate,
        "the session runs at " .. Session:nominal_sample_rate() .. " Hz, not " .. daw.sampleRate)
end

-- Waits for the given number of the engine's process cycles.
function daw.process(cycles)
    assert(ARDOUR.LuaAPI.wait_for_process_callback(cycles, 20000),
        "the engine did not run " .. cycles .. " process cycles within 20 s")
end

-- Rolls the transport over a few dozen cycles of the dummy backend's sine
-- wave, then stops it.
function daw.roll()
    local start = Session:transport_sample()
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    daw.process(40)
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    daw.process(8)
    assert(Session:transport_sample() > start, "the transport did not move")
end

-- The unique id Ardour knows the product by in the given format.
function daw.pluginId(product, format)
    for info in ARDOUR.LuaAPI.list_plugins():iter() do
        if info.name == product and info.type == ARDOUR.PluginType[format] then
            return info.unique_id
        end
    end
    error("Ardour does not list the " .. format .. " plug-in \"" .. product .. "\" (scanned?)")
end

-- The plug-in insert on the test's track.
function daw.insert()
    local route = Session:route_by_name(daw.trackName)
    assert(route and not route:isnil(), "no track \"" .. daw.trackName .. "\"")
    local processor = route:nth_plugin(0)
    assert(processor and not processor:isnil(), "no plug-in on the track")
    return processor
end

function daw.processorId(processor)
    return processor:to_stateful():id():to_s()
end

-- The plug-in's controls as Ardour's generic editor shows them, in a stable
-- order: each with a key that names the same control in another process,
-- the label Ardour shows and the control. VST3 parameters are keyed by their
-- index; LV2 parameters (patch properties) by their URI's last part, the
-- parameter's id.
function daw.controls(processor)
    local automatable = processor:to_automatable()
    local list = {}
    for parameter in automatable:all_automatable_params():iter() do
        local kind = parameter:type()
        local control = automatable:automation_control(parameter, false)
        if not control:isnil() and control:name() ~= "hidden" then
            local key
            if kind == ARDOUR.AutomationType.PluginAutomation then
                key = string.format("#%02d", parameter:id())
            elseif control:name():match("^property%-") then
                -- Lua has no name for the property automation type.
                key = control:name():match("([^:]+)$")
            end
            if key then
                list[#list + 1] = { key = key, label = control:desc().label, control = control }
            end
        end
    end
    table.sort(list, function (a, b) return a.key < b.key end)
    assert(#list > 0, "the plug-in shows no controls")
    return list
end

-- The control with the given label.
function daw.control(processor, label)
    for _, entry in ipairs(daw.controls(processor)) do
        if entry.label == label then return entry.control end
    end
    error("the plug-in has no control labelled \"" .. label .. "\"")
end

-- A value in a parameter's own units as the control takes it: the same
-- position in the control's range (VST3 controls run 0..1, LV2 controls over
-- the parameter's own range).
function daw.controlValue(control, change)
    local desc = control:desc()
    return desc.lower + (change.value - change.min) / (change.max - change.min) * (desc.upper - desc.lower)
end

-- What every control shows now: { key, label, value } in order.
function daw.hostValues(processor)
    local values = {}
    for _, entry in ipairs(daw.controls(processor)) do
        values[#values + 1] = { key = entry.key, label = entry.label, value = entry.control:get_value() }
    end
    return values
end

function daw.writeHostValues(path, values)
    local file = assert(io.open(path, "w"))
    file:write("return {\n")
    for _, v in ipairs(values) do
        file:write(string.format("    { key = %q, label = %q, value = %.17g },\n", v.key, v.label, v.value))
    end
    file:write("}\n")
    file:close()
end

local function readFile(path)
    local file = io.open(path, "rb")
    if not file then return nil end
    local text = file:read("a")
    file:close()
    return text
end

-- Standard base64 (the VST3 chunk in Ardour's session file).
local function decodeBase64(text)
    local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    local index = {}
    for i = 1, #alphabet do index[alphabet:byte(i)] = i - 1 end
    local out, bits, count = {}, 0, 0
    for i = 1, #text do
        local v = index[text:byte(i)]
        if v then
            bits = ((bits << 6) | v) & 0xffffff
            count = count + 6
            if count >= 8 then
                count = count - 8
                out[#out + 1] = string.char((bits >> count) & 0xff)
            end
        end
    end
    return table.concat(out)
end

-- JUCE's own base64 ("SIZE." then six bits a character, least significant
-- bit first), as JUCE's LV2 client stores the plug-in's state.
local function decodeJuceBase64(text)
    local size, chars = text:match("^(%d+)%.(.*)$")
    assert(size, "the LV2 state string is not JUCE's base64")
    size = tonumber(size)
    local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    local index = {}
    for i = 1, #alphabet do index[alphabet:byte(i)] = i - 1 end
    local bytes = {}
    for i = 1, size do bytes[i] = 0 end
    for i = 1, #chars do
        local v = index[chars:byte(i)]
        assert(v, "the LV2 state string is not JUCE's base64")
        for j = 0, 5 do
            local bit = (i - 1) * 6 + j
            if bit < size * 8 and (v >> j) & 1 == 1 then
                local b = (bit >> 3) + 1
                bytes[b] = bytes[b] | (1 << (bit & 7))
            end
        end
    end
    local out = {}
    for i = 1, size do out[i] = string.char(bytes[i]) end
    return table.concat(out)
end

-- The plug-in's XML inside a state block: its root's attributes and every
-- parameter's value, as text.
local function parseStateXml(blob, where)
    local start = blob:find("<?xml", 1, true)
    assert(start, "no plug-in state (XML) in " .. where)
    local xml = blob:sub(start):match("^[^\0]*")
    local root, attributes = xml:match("^<%?xml.-%?>%s*<([%w_]+)([^>]*)>")
    assert(root, "the plug-in's state in " .. where .. " has no root element")
    local state = { root = root, attributes = {}, params = {}, where = where }
    for name, value in attributes:gmatch('([%w_]+)="([^"]*)"') do state.attributes[name] = value end
    for element in xml:gmatch("<PARAM%s([^>]*)>") do
        local id, value = element:match('id="([^"]*)"'), element:match('value="([^"]*)"')
        assert(id and value, "a PARAM without id or value in " .. where)
        state.params[id] = value
    end
    assert(next(state.params), "the plug-in's state in " .. where .. " holds no parameter")
    return state
end

-- The plug-in's own state in an LV2 state or preset file.
local function lv2State(path, where)
    local ttl = assert(readFile(path), "no LV2 state at " .. where)
    local encoded = ttl:match('StateString>%s*"([^"]*)"')
    assert(encoded, "no state string in " .. where)
    return parseStateXml(decodeJuceBase64(encoded), where)
end

-- The plug-in's own state as a snapshot of the session stored it: for VST3
-- the chunk in the session file, for LV2 the state Ardour saved in the
-- session's plugins folder.
function daw.savedPluginState(sessionDir, snapshot, processorId, format)
    local file = sessionDir .. "/" .. snapshot .. ".ardour"
    local text = assert(readFile(file), "no session file " .. file)
    local first = text:find('<Processor id="' .. processorId .. '"', 1, true)
    assert(first, "no processor " .. processorId .. " in " .. file)
    local last = assert(text:find("</Processor>", first, true), "unterminated processor in " .. file)
    local processor = text:sub(first, last)
    if format == "VST3" then
        local chunk = processor:match("<chunk>%s*(.-)%s*</chunk>")
        assert(chunk, "no VST3 state chunk in " .. file)
        return parseStateXml(decodeBase64(chunk), snapshot .. ".ardour's VST3 chunk")
    end
    local stateDir = processor:match('state%-dir="([^"]*)"')
    assert(stateDir, "no LV2 state folder named in " .. file)
    local ttlName = "plugins/" .. processorId .. "/" .. stateDir .. "/state.ttl"
    return lv2State(sessionDir .. "/" .. ttlName, ttlName)
end

-- The plug-in's own state in a user preset Ardour saved (save_preset): a
-- VST3 preset file (the state as the plug-in wrote it, with the host's own
-- chunks around it) or an LV2 preset bundle's state.
function daw.userPresetState(preset, format)
    if format == "VST3" then
        -- Ardour 7 names a VST3 user preset "VST3-S:<class id>:<name>" and
        -- writes it to ~/.vst3/presets/<vendor>/<plug-in>/<name>.vstpreset.
        local name = preset.uri:match("^VST3%-S:[^:]*:(.*)$")
        assert(name, "not a VST3 user preset: " .. preset.uri)
        local home = assert(os.getenv("HOME"), "no HOME")
        local list = assert(io.popen(string.format("find %q -name %q -type f", home .. "/.vst3/presets",
            name .. ".vstpreset")))
        local path = list:read("l")
        list:close()
        assert(path, "no file " .. name .. ".vstpreset under " .. home .. "/.vst3/presets")
        return parseStateXml(assert(readFile(path)), "the user preset " .. path)
    end
    local path = preset.uri:match("^file://(.*)$")
    assert(path, "the user preset is not a file: " .. preset.uri)
    path = path:gsub("%%(%x%x)", function (hex) return string.char(tonumber(hex, 16)) end)
    return lv2State(path, "the user preset " .. path)
end

-- The plug-in's own state as it is now, written by the plug-in on the spot.
-- VST3: a snapshot of the session named name (Ardour asks the plug-in for
-- its chunk at every save). LV2: a user preset named name, because Ardour's
-- session save keeps the last state folder when the plug-in's state equals
-- it.
function daw.currentPluginState(processor, run, name)
    local id = daw.processorId(processor)
    if run.format == "VST3" then
        assert(Session:save_state(name, false, false, false, false, false) == 0,
            "Ardour could not save the session as " .. name)
        return daw.savedPluginState(run.sessionDir, name, id, run.format)
    end
    local preset = processor:to_insert():plugin(0):save_preset(name)
    assert(preset and preset.valid, "Ardour could not save a user preset of the plug-in")
    return daw.userPresetState(preset, run.format)
end

local function number(text)
    return tonumber(text) or error("not a number: " .. tostring(text))
end

-- What the saved state lacks of the program and the changes (nothing when
-- it holds them all), so that the comparison after reopening compares what
-- a musician did: a list of texts.
function daw.missingChanges(state, case)
    local problems = {}
    local program = state.attributes.program
    if program ~= tostring(case.program.index) then
        problems[#problems + 1] = string.format("program %s (not %d)", tostring(program), case.program.index)
    end
    for _, change in ipairs(case.changes) do
        local value = state.params[change.id]
        if not value or math.abs(number(value) - change.value) > 1e-5 * (change.max - change.min) then
            problems[#problems + 1] = string.format("%s=%s (not %g)", change.id, tostring(value), change.value)
        end
    end
    return problems
end

-- Waits, one process cycle at a time, until condition() holds or the
-- engine has run the given number of cycles; true when it holds.
function daw.waitFor(cycles, condition)
    for _ = 1, cycles do
        if condition() then return true end
        daw.process(1)
    end
    return condition()
end

-- One comparison of values before and after, printed as a table of the
-- values that differ.
function daw.comparison()
    local c = { rows = {}, differing = 0 }
    function c.add(name, before, after, same)
        c.rows[#c.rows + 1] = { name = name, before = before, after = after, same = same }
        if not same then c.differing = c.differing + 1 end
    end
    -- Every attribute and parameter of two plug-in states, as text.
    function c.states(before, after, prefix)
        local function sortedUnion(a, b)
            local keys, seen = {}, {}
            for _, t in ipairs({ a, b }) do
                for k in pairs(t) do
                    if not seen[k] then seen[k] = true; keys[#keys + 1] = k end
                end
            end
            table.sort(keys)
            return keys
        end
        for _, name in ipairs(sortedUnion(before.attributes, after.attributes)) do
            local x, y = before.attributes[name], after.attributes[name]
            c.add(prefix .. before.root .. " " .. name, x or "missing", y or "missing", x == y)
        end
        for _, name in ipairs(sortedUnion(before.params, after.params)) do
            local x, y = before.params[name], after.params[name]
            c.add(prefix .. name, x or "missing", y or "missing", x == y)
        end
    end
    -- Host controls ({ key, label, value } lists) against the ones expected.
    function c.hostControls(expected, actual)
        local byKey, seen = {}, {}
        for _, v in ipairs(actual) do byKey[v.key] = v end
        for _, v in ipairs(expected) do
            seen[v.key] = true
            local after = byKey[v.key]
            local name = string.format("host control: %s [%s]", v.label, v.key)
            if after then
                c.add(name, string.format("%.9g", v.value), string.format("%.9g", after.value),
                    math.abs(v.value - after.value) <= 1e-6)
            else
                c.add(name, string.format("%.9g", v.value), "missing", false)
            end
        end
        for _, v in ipairs(actual) do
            if not seen[v.key] then
                c.add(string.format("host control: %s [%s]", v.label, v.key), "missing",
                    string.format("%.9g", v.value), false)
            end
        end
    end
    function c.printDifferences(beforeTitle, afterTitle)
        if c.differing == 0 then return end
        local width = 12
        for _, r in ipairs(c.rows) do
            if not r.same then width = math.max(width, #r.name) end
        end
        local format = "  %-" .. width .. "s  %-22s  %s"
        print(string.format(format, "parameter", beforeTitle, afterTitle))
        for _, r in ipairs(c.rows) do
            if not r.same then print(string.format(format, r.name, r.before, r.after)) end
        end
    end
    return c
end

-- Whether two lists of host controls ({ key, label, value }) show the same
-- values for the same controls.
function daw.sameHostValues(expected, actual)
    if #expected ~= #actual then return false end
    local byKey = {}
    for _, v in ipairs(actual) do byKey[v.key] = v.value end
    for _, v in ipairs(expected) do
        if not byKey[v.key] or math.abs(byKey[v.key] - v.value) > 1e-6 then return false end
    end
    return true
end

-- Whether Ardour's controls showed the plug-in's own values in a state:
-- Ardour 7 reads VST3 parameter values back from the plug-in; its LV2
-- controls (the plug-ins' parameters are patch properties there) show only
-- what the host itself last sent, 0 before that, and keep nothing in the
-- session. Returns true, or false and a text saying what differs.
function daw.hostShowsState(hostValues, state)
    local unlike = {}
    for _, v in ipairs(hostValues) do
        local inState = tonumber(state.params[v.key] or "")
        if not inState or math.abs(inState - v.value) > 1e-6 * math.max(1, math.abs(inState)) then
            unlike[#unlike + 1] = string.format("%s shows %.6g, the plug-in holds %s", v.label, v.value,
                state.params[v.key] or "nothing")
        end
    end
    if #unlike == 0 then return true end
    return false, string.format("%d of %d differ, e.g. %s", #unlike, #hostValues, unlike[1])
end

-- "program=2 mix=0.45 scream=1 shape=2": the program and the changed values
-- in a state.
function daw.summary(state, case)
    local parts = { "program=" .. tostring(state.attributes.program) }
    for _, change in ipairs(case.changes) do
        local value = state.params[change.id]
        parts[#parts + 1] = change.id .. "=" .. (value and string.format("%.6g", number(value)) or "missing")
    end
    return table.concat(parts, " ")
end

return daw
