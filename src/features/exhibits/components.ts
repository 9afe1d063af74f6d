export { ExhibitToggle, type ExhibitToggleProps } from './components/ExhibitToggle';
export { ExhibitBasketButton, type ExhibitBasketButtonProps } from './components/ExhibitBasketButton';
