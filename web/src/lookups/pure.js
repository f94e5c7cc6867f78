import { Component } from "preact";

// A component that redraws only when one of its props changes identity, so a
// long list of rows costs nothing for the rows that stayed the same.
export function pure(render) {
  return class Pure extends Component {
    shouldComponentUpdate(nextProps) {
      for (const name in nextProps) {
        if (nextProps[name] !== this.props[name]) return true;
      }
      for (const name in this.props) {
        if (!(name in nextProps)) return true;
      }
      return false;
    }

    render(props) {
      return render(props);
    }
  };
}
