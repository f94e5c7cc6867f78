// The switch's flags in the order its state attribute lists them.
export const SWITCH_FLAGS = ["checked", "disabled", "hover", "focus", "active", "autofocus", "changing"];

export const SWITCH_ID_PREFIX = "lorvan-switch-";
export const SWITCH_STATE_ATTRIBUTE = "data-lorvan-switch-state";

// The state attribute (true flags, one blank apart) and one empty data- attribute per true flag;
// a false flag's attribute is given as undefined so that the renderer leaves it out.
export function switchStateAttributes(flags) {
  const on = SWITCH_FLAGS.filter((flag) => flags[flag] === true);
  const attributes = { [SWITCH_STATE_ATTRIBUTE]: on.join(" ") };
  for (const flag of SWITCH_FLAGS) attributes[`data-${flag}`] = on.includes(flag) ? "" : undefined;
  return attributes;
}
