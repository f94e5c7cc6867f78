import { test } from "node:test";
import assert from "node:assert/strict";
import { switchStateAttributes } from "../src/switch/switchState.js";

const FLAGS = ["checked", "disabled", "hover", "focus", "active", "autofocus", "changing"];

test("the state attribute lists the true flags in their fixed order, each with its own empty attribute", () => {
  const cases = [
    [{}, ""],
    [{ checked: false, hover: false }, ""],
    [{ checked: true }, "checked"],
    [{ changing: true, checked: true }, "checked changing"],
    [{ focus: true, hover: true, active: true }, "hover focus active"],
    [Object.fromEntries(FLAGS.map((flag) => [flag, true])), FLAGS.join(" ")],
    [{ disabled: "yes", autofocus: 1 }, ""],
  ];
  for (const [flags, state] of cases) {
    const attributes = switchStateAttributes(flags);
    assert.equal(attributes["data-lorvan-switch-state"], state, JSON.stringify(flags));
    for (const flag of FLAGS) {
      assert.equal(attributes[`data-${flag}`], state.split(" ").includes(flag) ? "" : undefined, `${flag} of ${JSON.stringify(flags)}`);
    }
  }
});
