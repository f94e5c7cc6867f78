import { useEffect, useId, useRef, useState } from "preact/hooks";
import { SWITCH_ID_PREFIX, switchStateAttributes } from "./switchState.js";

// An accessible toggle switch: a button with role "switch". Controlled when `checked` is given,
// else it keeps its own state from `defaultChecked`. `onChange` gets the new value.
export function Switch({ checked, defaultChecked = false, onChange, disabled = false, autoFocus = false, className, children }) {
  const id = SWITCH_ID_PREFIX + useId();
  const button = useRef(null);
  const [ownChecked, setOwnChecked] = useState(defaultChecked);
  const [hover, setHover] = useState(false);
  const [focus, setFocus] = useState(false);
  const [active, setActive] = useState(false);
  const [changing, setChanging] = useState(false);
  const pressed = useRef(false);
  const frames = useRef(0);
  const on = checked === undefined ? ownChecked : checked;

  useEffect(() => {
    if (autoFocus) button.current?.focus();
  }, []);
  useEffect(() => () => cancelAnimationFrame(frames.current), []);

  const toggle = () => {
    if (disabled) return;
    if (checked === undefined) setOwnChecked(!on);
    onChange?.(!on);
    // The changing flag stays up until the frame after the one that shows the new state.
    setChanging(true);
    cancelAnimationFrame(frames.current);
    frames.current = requestAnimationFrame(() => {
      frames.current = requestAnimationFrame(() => setChanging(false));
    });
  };

  const onClick = (event) => {
    event.preventDefault();
    toggle();
  };
  // Cancelling every key-press keeps the browser's own button activation (Enter) from firing.
  const onKeyPress = (event) => event.preventDefault();
  const onKeyUp = (event) => {
    if (event.key === " ") {
      // Cancelled so that the button's own activation on release adds no second toggle.
      event.preventDefault();
      toggle();
    } else if (event.key === "Enter") {
      event.currentTarget.form?.requestSubmit();
    }
  };
  const onFocus = (event) => setFocus(focusIsVisible(event.currentTarget));
  const onBlur = () => setFocus(false);

  const release = () => {
    pressed.current = false;
    setActive(false);
    removeEventListener("pointerup", release);
    removeEventListener("pointercancel", release);
  };
  const onPointerDown = (event) => {
    if (disabled || event.button !== 0) return;
    pressed.current = true;
    setActive(true);
    addEventListener("pointerup", release);
    addEventListener("pointercancel", release);
  };
  const onPointerEnter = () => {
    setHover(true);
    if (pressed.current) setActive(true);
  };
  const onPointerLeave = () => {
    setHover(false);
    setActive(false);
  };
  useEffect(() => release, []);

  return (
    <button
      id={id}
      ref={button}
      type="button"
      role="switch"
      tabIndex={0}
      aria-checked={on ? "true" : "false"}
      disabled={disabled || undefined}
      className={className}
      onClick={onClick}
      onKeyPress={onKeyPress}
      onKeyUp={onKeyUp}
      onFocus={onFocus}
      onBlur={onBlur}
      onPointerDown={onPointerDown}
      onPointerEnter={onPointerEnter}
      onPointerLeave={onPointerLeave}
      {...switchStateAttributes({ checked: on, disabled, hover, focus, active, autofocus: autoFocus, changing })}
    >
      {children}
    </button>
  );
}

function focusIsVisible(element) {
  try {
    return element.matches(":focus-visible");
  } catch {
    return false;
  }
}
